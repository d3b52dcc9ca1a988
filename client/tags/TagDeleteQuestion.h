#pragma once

class QString;

// The question every screen asks before a tag goes with all its marks (the
// tag managers, the creation pages' tag rows, the tag trees). It names the
// tag: the delete buttons sit close together, and the user must see which
// tag the answer deletes.
QString tagDeleteQuestion(const QString &tagName);
