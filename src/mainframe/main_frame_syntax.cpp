// The Theme, Style and Syntax menus: choosing a syntax or a style sheet for
// the active editor, the syntax history, and switching theme packages.
#include <wx/log.h>
#include <wx/menu.h>

#include "browser/dir_list_ctrl.h"
#include "config/config.h"
#include "config/history_list.h"
#include "editor/edit.h"
#include "mainframe/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "preferences/options_dialog.h"
#include "syntax/syntax_theme_package.h"
#include "tabs/page_group.h"

using namespace Vx_Cmd;

void Vx_MainFrame::BindSyntaxCommands() {
    Bind(wxEVT_MENU, &Vx_MainFrame::OnSyntaxCommand, this, kThemeFirst, kSyntaxLast);
    Bind(wxEVT_UPDATE_UI, &Vx_MainFrame::OnUpdateSyntaxCommand, this, kThemeMenu, kSyntaxLast);
}

std::vector<Vx_Edit*> Vx_MainFrame::GetAllEditors() const {
    std::vector<Vx_Edit*> editors;
    for (int group = 0; group < GetGroupCount(); ++group) {
        const Vx_PageGroup* pageGroup = GetGroup(group);
        // A file not read yet takes the syntax in force when it is read.
        if (pageGroup->IsPending()) continue;
        for (size_t document = 0; document < pageGroup->GetDocumentCount(); ++document)
            editors.push_back(pageGroup->GetDocument(document));
    }
    return editors;
}

void Vx_MainFrame::OnSyntaxCommand(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id >= kThemeFirst && id <= kThemeLast) {
        SwitchSyntaxPackage(id - kThemeFirst);
        return;
    }
    Vx_Edit* editor = m_currentEditor;
    if (!editor) return;
    if (id >= kStyleFirst && id <= kStyleLast) {
        // The choice is written into the syntax file, and every editor
        // showing the same syntax follows it.
        editor->SetStyleSheet(id - kStyleFirst, true);
        for (Vx_Edit* other : GetAllEditors())
            if (other != editor && other->GetSyntaxIndex() == editor->GetSyntaxIndex())
                other->SetSyntax(other->GetSyntaxIndex(), editor->GetStyleIndex(), false);
        return;
    }
    int syntax = -1;
    if (id >= kSyntaxFirst && id <= kSyntaxLast) {
        syntax = id - kSyntaxFirst;
    } else if (id >= kSyntaxHistoryFirst && id <= kSyntaxHistoryLast) {
        const size_t entry = static_cast<size_t>(id - kSyntaxHistoryFirst);
        if (entry >= m_syntaxHistory->GetCount()) return;
        syntax = m_syntaxHistory->GetKey(entry);
    } else {
        return;
    }
    editor->SetSyntax(syntax, -1, false);
    // The index may have fallen back to the package's default syntax.
    const wxString description = editor->GetSyntaxDescription();
    if (!description.empty()) m_syntaxHistory->AddEntry(description, editor->GetSyntaxIndex());
}

void Vx_MainFrame::OnUpdateSyntaxCommand(wxUpdateUIEvent& event) {
    Vx_SyntaxThemePackage::EnsurePackageList();
    const int id = event.GetId();
    const Vx_Edit* editor = m_currentEditor;
    if (id == kStyleMenu) {
        event.Enable(editor != nullptr);
    } else if (id == kSyntaxMenu) {
        event.Enable(editor != nullptr);
        const wxString label = editor ? wxString::Format(_("Syntax: %s"), editor->GetSyntaxDescription())
                                      : wxString(_("Syntax"));
        // The description is shown as it stands, not read for a mnemonic.
        wxString text = label;
        text.Replace("&", "&&");
        event.SetText(text);
    } else if (id >= kStyleFirst && id <= kStyleLast) {
        const Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage;
        event.Check(editor && package && package->GetStyle(id - kStyleFirst) == editor->GetStyleSheet() &&
                    editor->GetStyleSheet());
    } else if (id >= kSyntaxFirst && id <= kSyntaxLast) {
        const Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage;
        event.Check(editor && package && package->GetSyntax(id - kSyntaxFirst) == editor->GetSyntaxDef() &&
                    editor->GetSyntaxDef());
    } else if (id >= kThemeFirst && id <= kThemeLast) {
        event.Check(id - kThemeFirst == Vx_SyntaxThemePackage::s_currentPackageIndex);
    }
}

void Vx_MainFrame::SwitchSyntaxPackage(int n) {
    // The outgoing package saves the syntax history: it must have been read.
    EnsureMenuItems();
    if (!g_config || n == Vx_SyntaxThemePackage::s_currentPackageIndex) return;
    if (!Vx_SyntaxThemePackage::SwitchPackage(n, *g_config, m_syntaxHistory.get())) return;
    Vx_SyntaxThemePackage& package = *Vx_SyntaxThemePackage::s_currentPackage;
    m_menus->theme->Check(kThemeFirst + n, true);

    // New Style and Syntax submenus in place of the old ones.
    wxMenu* parent = m_menus->syntax;
    parent->Destroy(kStyleMenu);
    parent->Destroy(kSyntaxMenu);
    m_menus->style = new wxMenu;
    package.FillSyntaxMenu(kStyleFirst, m_menus->style, true);
    parent->Insert(1, kStyleMenu, _("Style"), m_menus->style);
    m_menus->syntaxList = new wxMenu;
    package.FillSyntaxMenu(kSyntaxFirst, m_menus->syntaxList, false);
    parent->Insert(2, kSyntaxMenu, _("Syntax"), m_menus->syntaxList);

    m_syntaxHistory->Clear();
    package.LoadSyntaxHistory(*m_syntaxHistory);
    for (Vx_Edit* editor : GetAllEditors()) editor->ChooseSyntaxForFile(editor->GetFilePath());
    if (m_currentEditor) m_currentEditor->RefreshSyntaxStyling();
    if (m_fileList) m_fileList->ReloadFilters(*g_config);
}

void Vx_MainFrame::ShowPreferences() {
    wxString problems;
    {
        Vx_OptionsDialog dialog(this);
        if (dialog.ShowModal() == wxID_OK) problems = dialog.GetStoreProblems();
    }
    // Editors of the changed syntaxes follow at their next refresh.
    if (m_currentEditor) m_currentEditor->RefreshSyntaxStyling();
    if (!problems.empty())
        wxLogError(_("The options are in force, but could not all be saved:\n\n%s"), problems);
}
