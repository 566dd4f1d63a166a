/*
 * Fills a popup with buttons made from a folder of bitmap files and reports the chosen one. The
 * constructor loads the faces, with FaceFiles() choosing and sorting the files and LoadFaces()
 * giving each usable picture the next grid position. A position is just a place in the grid and in
 * m_buttons; the face id, read from the file name, serves as the button's id up to kMaxFaces. A
 * click comes in as WM_COMMAND, and OnMessage() hides the popup and sends that id to the owner.
 */
#include "framework/FacePicker.h"

#include "framework/GameChatView.h"

#include "controls/ChatMarkup.h"
#include "controls/IconButton.h"

#include "platform/core/Ini.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Messages.h"

#include <QCursor>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace framework {

namespace {

constexpr controls::COLORREF kWhite = 0xFFFFFF;
// The popup's one-pixel border lies around the grid.
constexpr int kBorder = 1;

// Lower-cased first, so ".BMP" counts too; tolower() is undefined for negative char values, hence
// the unsigned char.
bool HasBmpExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".bmp";
}

bool IsReadOnly(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    const auto perms = entry.status(error).permissions();
    return !error && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

// The face files in the order the platform's own file system lists them: by name, without regard to case.
std::vector<std::filesystem::path> FaceFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && HasBmpExtension(entry.path()) && !IsReadOnly(entry))
            files.push_back(entry.path());
    }
    // Directory order is unspecified, and the order here decides the grid positions. Names compare
    // as text, so "10.bmp" comes before "2.bmp".
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return QString::fromStdString(a.filename().string())
                   .compare(QString::fromStdString(b.filename().string()), Qt::CaseInsensitive) < 0;
    });
    return files;
}

// The picture with white made see-through, at the size of a face image.
QImage FaceImage(const QImage& picture) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Done before scaling: smooth scaling blends neighbouring pixels, and blended white
            // edges would no longer match.
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
        }
    }
    if (image.width() != kFaceImageSize || image.height() != kFaceImageSize)
        image = image.scaled(kFaceImageSize, kFaceImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

CFacePicker::CFacePicker(std::string faceDir, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_faceDir(std::move(faceDir)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Before resize(), since the window's height follows from m_faceCount.
    m_faceCount = LoadFaces();
    resize(GetWindowSize());
}

CFacePicker::~CFacePicker() = default;

int CFacePicker::LoadFaces() {
    int count = 0;
    for (const std::filesystem::path& file : FaceFiles(m_faceDir)) {
        if (count >= kMaxFaces)
            break;
        const QImage picture(QString::fromStdString(file.string()));
        const int faceId = controls::ReadDecimal(file.filename().string());
        // A skipped file doesn't use up a position, so the grid has no gaps.
        if (picture.isNull() || faceId <= 0)
            continue;
        AddFace(count, faceId, picture);
        ++count;
    }
    return count;
}

void CFacePicker::AddFace(int position, int faceId, const QImage& picture) {
    if (position < 0 || position >= kMaxFaces)
        return;
    const std::string remark =
        platform::GetPrivateProfileString("Remark", std::to_string(faceId), "", m_faceDir + "face.ini");
    const QString tooltip = QString::fromStdString(remark).left(kFaceRemarkMaxChars);

    auto* button = new controls::CIconButton(this);
    // A button's id is its face; a face beyond what the chat carries gets none, so that its click (whose
    // id travels in 16 bits) can't pass for another face's.
    platform::SetDlgCtrlID(button, faceId <= kMaxFaces ? faceId : 0);
    // A click leaves the focus with the popup, so it doesn't set off focusOutEvent().
    button->setFocusPolicy(Qt::NoFocus);
    // Position 23 is column 3 of row 2, counted from 0: x = 1 + 3 * 24 = 73, y = 1 + 2 * 24 = 49.
    button->setGeometry(kBorder + (position % kFacesPerRow) * kFaceCellSize,
                        kBorder + (position / kFacesPerRow) * kFaceCellSize, kFaceCellSize, kFaceCellSize);
    button->SetIcons(FaceImage(picture));
    button->SetTooltipText(tooltip, true);
    button->SetColor(controls::BTN_COLOR_BK_HOT, kWhite, false);
    button->SetColor(controls::BTN_COLOR_BK_NORMAL, kWhite, false);
    button->AdjustColor(controls::BTN_COLOR_BK_HOT, -255);
    button->show();
    // The array doesn't own the buttons, the popup does as their Qt parent; deleting a button also
    // removes it from its parent.
    if (m_buttons[static_cast<std::size_t>(position)] != nullptr)
        delete m_buttons[static_cast<std::size_t>(position)];
    m_buttons[static_cast<std::size_t>(position)] = button;
}

QSize CFacePicker::GetPickerSize() const {
    // Rounded up to whole rows: 23 faces give 32 / 10 = 3 rows, 72 pixels high; no faces give
    // height 0.
    const int rows = (m_faceCount + kFacesPerRow - 1) / kFacesPerRow;
    return {kFacesPerRow * kFaceCellSize, rows * kFaceCellSize};
}

QSize CFacePicker::GetWindowSize() const {
    return GetPickerSize() + QSize(2 * kBorder, 2 * kBorder);
}

controls::CIconButton* CFacePicker::GetButton(int position) const {
    if (position < 0 || position >= kMaxFaces)
        return nullptr;
    return m_buttons[static_cast<std::size_t>(position)];
}

platform::LRESULT CFacePicker::OnMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM,
                                         platform::MessageBlockPtr) {
    if (message != platform::WM_COMMAND)
        return 0;
    const unsigned id = platform::LOWORD(wParam);
    // Faces numbered above what the chat can carry have a button but send nothing.
    if (id < 1 || id > static_cast<unsigned>(kMaxFaces))
        return 0;
    hide();
    if (m_owner != platform::HWND{})
        platform::SendMessage(m_owner, WM_GAME_FACE_CHOSEN, id, 0);
    return 0;
}

void CFacePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // WA_OpaquePaintEvent keeps Qt from clearing the window, so the whole area has to be filled
    // here.
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // drawRect() outlines one pixel beyond the given width and height, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CFacePicker::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Both are in screen coordinates, the popup being a top-level window.
    if (!frameGeometry().contains(QCursor::pos()))
        hide();
}

} // namespace framework
