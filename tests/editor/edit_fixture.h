// A real editor in a shown frame, for the editor tests.
#pragma once

#include <dlfcn.h>
#include <wx/wx.h>

#include <string>

#include "editor/edit.h"
#include "support/gui_util.h"

namespace vxtest {

// Reads one pixel of the X screen through GDK, which the toolkit has loaded
// (the toolkit's screen DC keeps serving its first picture on GTK 3).
inline wxColour ScreenPixel(const wxPoint& at) {
    using RootFn = void* (*)();
    using GrabFn = void* (*)(void*, int, int, int, int);
    using PixelsFn = unsigned char* (*)(void*);
    using UnrefFn = void (*)(void*);
    static auto root = reinterpret_cast<RootFn>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    static auto grab = reinterpret_cast<GrabFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    static auto pixels = reinterpret_cast<PixelsFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    static auto unref = reinterpret_cast<UnrefFn>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (!root || !grab || !pixels || !unref) return wxNullColour;
    void* pixbuf = grab(root(), at.x, at.y, 1, 1);
    if (!pixbuf) return wxNullColour;
    const unsigned char* rgb = pixels(pixbuf);
    wxColour colour(rgb[0], rgb[1], rgb[2]);
    unref(pixbuf);
    return colour;
}

class EditTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "editor test", wxDefaultPosition, wxSize(600, 400));
        m_edit = new Vx_Edit(m_frame);
        m_frame->Show();
        PumpEvents();
    }

    // The component's bytes.
    std::string Bytes() const {
        const wxCharBuffer raw = m_edit->GetTextRaw();
        return std::string(raw.data(), raw.length());
    }
    // Colour of the screen at a point of the editor's window, once what is
    // pending has been painted.
    wxColour PixelAt(const wxPoint& client) {
        m_edit->Refresh();
        m_edit->Update();
        PumpEvents(std::chrono::milliseconds(80));
        return ScreenPixel(m_edit->ClientToScreen(client));
    }
    void SetBytes(const std::string& bytes) {
        m_edit->ClearAll();
        m_edit->AddTextRaw(bytes.data(), static_cast<int>(bytes.size()));
    }

    wxFrame* m_frame = nullptr;
    Vx_Edit* m_edit = nullptr;
};

}  // namespace vxtest
