#include "framework/HtmlCtrl.h"

#include "platform/ui/DialogBuilder.h"

#include <memory>

namespace framework {

bool CHtmlCtrl::CreateFromStatic(int id, QWidget* parent) {
    if (parent == nullptr)
        return false;
    QWidget* placeholder = platform::GetDlgItem(parent, id);
    if (placeholder == nullptr || placeholder == this)
        return false;
    const QRect place = placeholder->geometry();
    // Gone before this control takes the id, so the id names one control only.
    std::unique_ptr<QWidget>{placeholder}.reset();
    setParent(parent);
    setGeometry(place);
    platform::SetDlgCtrlID(this, id);
    show();
    return true;
}

} // namespace framework
