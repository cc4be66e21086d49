// Registration of every stored type of the framework at once: an application calls RegisterApp
// at start-up, before it reads a resource or a desktop file, instead of each layer's own
// function (objects, views, controls with the history icon, dialogs with the file and colour
// dialogs, menus). The application layer has no stored types of its own.
#pragma once

// True when every layer accepted all of its types (calling it again is harmless).
bool RegisterApp();
