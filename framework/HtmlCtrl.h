#pragma once
// A web view that lives as a child control on a form, in the place of a placeholder control of the
// form's template. It is a member of the form, not a view of the frame: it never becomes the frame's
// active view.

#include "framework/FixHtmlView.h"

namespace framework {

class CHtmlCtrl : public CFixHtmlView {
public:
    explicit CHtmlCtrl(QWidget* parent = nullptr) : CFixHtmlView(parent) {}

    // Takes the place and the id of `parent`'s control `id`, which goes; false when there is no such
    // control.
    bool CreateFromStatic(int id, QWidget* parent);
};

} // namespace framework
