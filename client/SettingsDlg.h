#pragma once
// The game's settings dialog: the banker's colour with its swatch, the colour chooser and the way back to
// the default, and the three switches for the sounds and the onlookers' requests. It works on a copy of
// the settings; the caller takes the copy back only when the dialog ends with IDOK.

#include "client/Settings.h"
#include "controls/ColorRef.h"

#include <QDialog>

#include <functional>
#include <optional>

class QPainter;

namespace platform {
class SkinLibrary;
} // namespace platform

namespace client {

class CColorSwatch;

class CSettingsDlg : public QDialog {
public:
    // The chosen colour, nothing when the chooser was cancelled or failed.
    using ColorChooser = std::function<std::optional<controls::COLORREF>(controls::COLORREF initial, QWidget* owner)>;

    // The skin library, when given, is told to leave the swatch to the dialog's own drawing.
    explicit CSettingsDlg(QWidget* parent = nullptr, platform::SkinLibrary* skinLibrary = nullptr);
    ~CSettingsDlg() override;

    // The copy: written by the caller before DoModal, read back after IDOK.
    void SetSettings(const GameSettings& settings) { m_settings = settings; }
    const GameSettings& GetSettings() const { return m_settings; }

    // IDOK or IDCANCEL.
    int DoModal();
    // Runs once; DoModal runs it when it hasn't run yet.
    void InitDialog();
    // The system's colour chooser unless a test puts its own here.
    void SetColorChooser(ColorChooser chooser) { m_chooser = std::move(chooser); }

    void OnOK();
    void OnCancel();
    void OnColorSwatch();
    void OnDefaultColor();
    // The swatch's face: the banker colour, framed.
    void OnDrawSwatch(QPainter& painter, const QRect& rect) const;

protected:
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    void OnInitDialog();
    void EnableDefaultColor();
    QWidget* Item(int id) const;

    GameSettings m_settings{};
    platform::SkinLibrary* m_skinLibrary;
    CColorSwatch* m_swatch = nullptr;
    ColorChooser m_chooser;
    bool m_initialised = false;
};

// The system's chooser, full open with the initial colour, sharing the program's one set of custom colours
// (black until the user puts others there; they last until the program ends).
std::optional<controls::COLORREF> ChooseColorDialog(controls::COLORREF initial, QWidget* owner);

} // namespace client
