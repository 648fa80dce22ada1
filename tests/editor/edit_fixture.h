// A real editor in a shown frame, for the editor tests.
#pragma once

#include <wx/wx.h>

#include "editor/edit.h"
#include "support/gui_util.h"

#include <string>

namespace vxtest {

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
    void SetBytes(const std::string& bytes) {
        m_edit->ClearAll();
        m_edit->AddTextRaw(bytes.data(), static_cast<int>(bytes.size()));
    }

    wxFrame* m_frame = nullptr;
    Vx_Edit* m_edit = nullptr;
};

}  // namespace vxtest
