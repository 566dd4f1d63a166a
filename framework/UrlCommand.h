#pragma once
// One address that the advert page asked to open, looked at before the web control navigates. The
// platform's command links ("zvrold:" and "zvrnew:") never navigate: the command travels back to the
// control with WM_GAME_URL_COMMAND and is carried out there. Every scheme test ignores case.

#include "platform/ui/MessageBlock.h"
#include "platform/ui/WindowTypes.h"

#include <memory>
#include <string>

namespace framework {

// To the web control: the CUrlCommand in the message block, the control's to carry out and free.
inline constexpr platform::UINT WM_GAME_URL_COMMAND = platform::WM_APP + 1465;

class CUrlCommand : public platform::MessageBlock {
public:
    // `control` is the web control that navigates; the command goes back to it.
    CUrlCommand(std::string url, platform::HWND control) : m_url(std::move(url)), m_control(control) {}

    virtual int IsOldScheme() const;
    virtual int IsNewScheme() const;
    virtual int IsBlank() const;
    virtual int IsHttp() const;
    virtual int IsAppScheme() const;
    // The framework only catches the platform's commands; a game that knows them carries them out here.
    virtual int Execute() { return 1; }
    // The address from its first ':' on with "http" in front ("http" alone without a ':').
    virtual std::string GetHttpUrl() const;

    // Claims the platform's command links: posts the command to its control (the command then travels with
    // the message and `command` is left empty) and returns 1. Any other address gives 0 and stays with the
    // caller. A control that is gone frees the command; its link is still claimed.
    static int Dispatch(std::unique_ptr<CUrlCommand>& command);

    const std::string& GetUrl() const { return m_url; }
    platform::HWND GetControl() const { return m_control; }

private:
    std::string m_url;
    platform::HWND m_control;
};

} // namespace framework
