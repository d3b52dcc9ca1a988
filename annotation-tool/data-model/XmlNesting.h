#pragma once

#include <QByteArray>

// The XML parser the tool reads its configuration files with (TinyXML 2.6)
// descends once per element level on the thread's stack, without a limit,
// and builds and frees its document the same way. These two functions let
// a reader measure how deep the parser would go, and how long it would
// take, before it parses.

// A file's bytes as the parser's own file reading hands them to it: up to
// the first NUL, every CR LF and lone CR made LF. A few NULs follow the text:
// the parser steps past the end of a CDATA section or attribute value that
// is never closed, and they keep those steps inside the buffer.
QByteArray XmlParserText(QByteArray fileBytes);

// How far the parser's work on a text grows past its length: the deepest
// element level it reaches (the root element is level 1) and the most
// attributes it gives one element. The parser checks each attribute of an
// element against the element's earlier ones one by one, in time that grows
// with the square of their number.
struct XmlElementMeasure
{
    int depth = 0;
    int attributes = 0;
};

// Measures `text` (from XmlParserText, UTF-8) as the parser reads it,
// counting every element it starts, also one whose reading then fails, and
// every attribute it keeps. The text is read the parser's way, so what it
// takes for a comment, CDATA section, processing instruction, declaration or
// attribute value (an unknown markup "<?...>" or "<!...>" ends at its first
// '>', a numeric character reference may run over markup) hides or shows
// elements exactly as it does for the parser. Reading stops where the
// parser's would (at an error) and as soon as the level passes `depthAbove`
// or an element's attributes pass `attributesAbove`, so the time is linear
// in the text's length and the memory in the two bounds.
XmlElementMeasure MeasureXmlElements(const char *text, int depthAbove, int attributesAbove);
