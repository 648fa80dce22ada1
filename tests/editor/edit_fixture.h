// A real editor in a shown frame, for the editor tests.
#pragma once

#include <dlfcn.h>
#include <wx/wx.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "editor/edit.h"
#include "support/gui_util.h"

namespace vxtest {

// Paints a window into an image of its own (GTK draws the widget into a
// cairo surface) and reads one pixel of it, so that what is read is the
// widget's own painting, whatever else the screen shows. The functions come from
// the GTK and cairo libraries the toolkit has loaded.
inline wxColour RenderedPixel(wxWindow* window, const wxPoint& client) {
    using SurfaceCreateFn = void* (*)(int, int, int);
    using CreateFn = void* (*)(void*);
    using DrawFn = void (*)(void*, void*);
    using VoidFn = void (*)(void*);
    using DataFn = unsigned char* (*)(void*);
    using StrideFn = int (*)(void*);
    static auto surfaceCreate =
        reinterpret_cast<SurfaceCreateFn>(dlsym(RTLD_DEFAULT, "cairo_image_surface_create"));
    static auto create = reinterpret_cast<CreateFn>(dlsym(RTLD_DEFAULT, "cairo_create"));
    static auto draw = reinterpret_cast<DrawFn>(dlsym(RTLD_DEFAULT, "gtk_widget_draw"));
    static auto flush = reinterpret_cast<VoidFn>(dlsym(RTLD_DEFAULT, "cairo_surface_flush"));
    static auto data = reinterpret_cast<DataFn>(dlsym(RTLD_DEFAULT, "cairo_image_surface_get_data"));
    static auto stride = reinterpret_cast<StrideFn>(dlsym(RTLD_DEFAULT, "cairo_image_surface_get_stride"));
    static auto destroy = reinterpret_cast<VoidFn>(dlsym(RTLD_DEFAULT, "cairo_destroy"));
    static auto surfaceDestroy = reinterpret_cast<VoidFn>(dlsym(RTLD_DEFAULT, "cairo_surface_destroy"));
    if (!surfaceCreate || !create || !draw || !flush || !data || !stride || !destroy || !surfaceDestroy)
        return wxNullColour;
    // Client coordinates within the widget that GetHandle gives.
    const wxPoint at = client + (window->ClientToScreen(wxPoint(0, 0)) - window->GetScreenPosition());
    const wxSize size = window->GetSize();
    if (at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y) return wxNullColour;
    const int kFormatRgb24 = 1;
    void* surface = surfaceCreate(kFormatRgb24, size.x, size.y);
    void* cairo = create(surface);
    draw(window->GetHandle(), cairo);
    flush(surface);
    const unsigned char* row = data(surface) + at.y * stride(surface);
    uint32_t pixel;
    memcpy(&pixel, row + at.x * 4, sizeof pixel);
    destroy(cairo);
    surfaceDestroy(surface);
    return wxColour((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

class EditTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "editor test", wxPoint(100, 100), wxSize(600, 400));
        m_edit = new Vx_Edit(m_frame);
        m_frame->Show();
        PumpEvents();
    }

    // The component's bytes.
    std::string Bytes() const {
        const wxCharBuffer raw = m_edit->GetTextRaw();
        return std::string(raw.data(), raw.length());
    }
    // Colour at a point of the editor's window as it paints itself now.
    wxColour PixelAt(const wxPoint& client) {
        PumpEvents(std::chrono::milliseconds(20));
        return RenderedPixel(m_edit, client);
    }
    void SetBytes(const std::string& bytes) {
        m_edit->ClearAll();
        m_edit->AddTextRaw(bytes.data(), static_cast<int>(bytes.size()));
    }

    wxFrame* m_frame = nullptr;
    Vx_Edit* m_edit = nullptr;
};

}  // namespace vxtest
