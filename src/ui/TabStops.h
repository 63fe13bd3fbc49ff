#pragma once

class QWidget;

namespace ui {

// Tab and Shift+Tab in a window: the focus moves along the window's focus
// chain as Qt moves it, except that a table the keys walk is one stop.
// Its rows and the controls in them are no stops of their own (the table's
// arrows reach them); Tab reaches the table where it stands in the chain and
// enters it at its row (TableView::focusFromTab), and from a row Tab and
// Shift+Tab leave the table for the stops after and before it. A table out
// of sight (a page scrolled aside, a list under search results) is no stop,
// nor is one that takes no focus, nor a control that views laid over it hide
// (a page's buttons under search results) or that lies wholly outside a view
// holding it other than a scroll view (a closed board slid under the
// window's edge); a text field in a row is a stop of its own. A table's header (a search bar) comes before its rows, as the
// person sees them. False when no other stop takes the focus.
bool moveFocusByTab(QWidget* window, bool next);

// Whether the person sees `view`: some of it shows inside every view that
// holds it and no opaque view laid over it hides all of that; for a table,
// some of its rows show (a list under search results is hidden though its
// header, a search bar, shows). A table that is not seen takes no keys.
bool showsToThePerson(const QWidget* view);

// A view that takes typed text (a line, a text, a number): it keeps its
// keys, and is a stop of its own wherever it is.
bool isTextEntry(const QWidget* view);

}  // namespace ui
