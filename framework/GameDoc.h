#pragma once
// The document and the plain view of the single-document template. The program keeps its state in the
// application and the panes; these two only complete the template.

#include <QWidget>

namespace framework {

class CGameDoc {
public:
    virtual ~CGameDoc() = default;
    // A new document holds nothing, so making one always succeeds.
    virtual bool OnNewDocument() { return true; }
};

class CGameView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace framework
