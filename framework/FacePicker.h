#pragma once
// The popup grid of chat faces: one flat button per picture of the face folder, ten to a row, each with
// its remark from "face.ini" as the tooltip. A click hides the grid and tells the owner which face it was
// (WM_GAME_FACE_CHOSEN with the face id); losing the focus with the mouse elsewhere hides it too.

#include "platform/ui/MessageReceiver.h"

#include <QSize>
#include <QWidget>

#include <array>
#include <string>

namespace controls {
class CIconButton;
} // namespace controls

namespace framework {

inline constexpr int kMaxFaces = 256;
inline constexpr int kFaceCellSize = 24;
inline constexpr int kFacesPerRow = 10;
inline constexpr int kFaceImageSize = 20;
inline constexpr int kFaceRemarkMaxChars = 253;

class CFacePicker : public QWidget, public platform::MessageReceiver {
public:
    // Loads the faces of `faceDir` (ending in '/') at once; the popup is sized to them and stays hidden.
    explicit CFacePicker(std::string faceDir, QWidget* parent = nullptr);
    ~CFacePicker() override;

    void SetOwner(platform::HWND owner) { m_owner = owner; }
    platform::HWND GetOwner() const { return m_owner; }
    // Ends in '/'.
    void SetFaceDir(std::string folder) { m_faceDir = std::move(folder); }
    const std::string& GetFaceDir() const { return m_faceDir; }

    // Makes the buttons for the pictures of the face folder ("<number>...bmp", the number above 0);
    // returns how many there are. At most 256; read-only files are left out.
    int LoadFaces();
    // Button `position` of the grid for the face, with its tooltip from face.ini; replaces a button
    // already there.
    void AddFace(int position, int faceId, const QImage& picture);
    // The grid: 240 wide, 24 per row of ten. The window has a one-pixel border around it.
    QSize GetPickerSize() const;
    QSize GetWindowSize() const;
    int GetFaceCount() const { return m_faceCount; }
    controls::CIconButton* GetButton(int position) const;

    platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                                platform::MessageBlockPtr block) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    platform::HWND m_owner{};
    std::string m_faceDir;
    int m_faceCount = 0;
    std::array<controls::CIconButton*, kMaxFaces> m_buttons{};
};

} // namespace framework
