#pragma once

class QString;

// The question the tag managers ask before a tag goes with all its marks. It
// names the tag: the chips' delete buttons sit close together, and the user
// must see which tag the answer deletes.
QString tagDeleteQuestion(const QString &tagName);
