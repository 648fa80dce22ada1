// The icons of the file browser: one image list shared by the tree and the
// file list, holding the art provider's folder, drive and file pictures and
// the toolkit's file-type icons, which are added as extensions are met.
// Looking up a file type's icon costs a visit to the icon theme the first
// time an extension is met, so the file list asks whether one is known
// (FindFileIconIndex) and has unknown ones looked up later.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

class wxImageList;

// Kinds of icon asked of GetIconIndex.
enum Vx_IconKind : int {
    kIconFile = 0,
    kIconFolder = 1,
    kIconOpenFolder = 2,
};

class Vx_FileSystemIcons {
public:
    // Places of the special icons in the shared list.
    enum : int {
        kComputerIcon = 2,
        kDriveIcon = 3,
        kRemovableIcon = 6,
        kPlainFileIcon = 7,
    };

    Vx_FileSystemIcons() = default;
    virtual ~Vx_FileSystemIcons();

    // The shared image list, made on first use (it reads the icon theme).
    // Owned by the toolkit's file-icons table; never deleted by its users.
    static wxImageList* GetImageList();

    // The index of the icon for the path: kind kIconFile is a file (by its
    // extension), kIconFolder a closed and kIconOpenFolder an open folder.
    // The disk is not touched. -1 when there is no icon.
    int GetIconIndex(const wxString& path, int kind, bool real) const;

    // The extension of a file name in lower case (after the last "."; empty
    // without one).
    static wxString FileExtension(const wxString& fileName);
    // True and the index when the icon of the extension has been looked up
    // already (an empty extension is the plain file icon).
    static bool FindFileIconIndex(const wxString& extension, int& index);
    // The icon of the extension, looked up now when it is not yet known.
    static int FileIconIndex(const wxString& extension);
};

// A small bitmap of the file's type for the tab strip: the icon of its
// extension, the plain file icon for a name without one. Bitmaps are cached
// for the whole run.
wxBitmap GetFileIconBitmap(const wxString& fileName);
