// The environment the toolkit starts in, set for this program's own start.
#pragma once

// Before the toolkit starts: the first GTK program on a display loads the
// system's OpenGL driver to choose its visuals (and keeps the choice on the
// root window for the next ones). The program never draws with OpenGL; with
// a software driver that load stays resident, some 50 MB for the whole run,
// so GTK is told to leave OpenGL off (GDK_GL=disable). A GDK_GL the user set
// is kept as it is.
void PrepareToolkitEnvironment();
// Once the toolkit is up (it read the variable then, once): takes back what
// PrepareToolkitEnvironment set, so that nothing the program starts inherits
// it.
void RestoreToolkitEnvironment();
