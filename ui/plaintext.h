#pragma once
// Names, addresses, a file's tags and a language file's texts are shown as they are written: a label
// never reads its text as markup, and a tooltip whose text looks like markup shows that text itself
// (a file named "<img src=...>.mp3" shows those characters, never a picture read from disk).
class QString;
class QWidget;

namespace PlainText {

// Every label in `window` whose text format is left automatic shows its text as plain text. Each
// window runs it once, when it has been built (ui/singleton.h).
void labelsOf(QWidget* window);

// The rich text that shows `text` character for character, its line breaks kept and nothing wrapped.
QString asRich(const QString& text);

// From the first call on, every tooltip of the program (a widget's own, or a row's of an item view)
// whose text the toolkit would read as markup is shown as the text itself.
void ensureTips();

}  // namespace PlainText
