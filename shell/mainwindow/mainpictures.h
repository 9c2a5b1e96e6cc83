#pragma once

#include "imagelist.h"

// The pictures of the toolbar (image i + 1 for button i) and of the sidebar's rows.
ImageList toolbarPictures();
ImageList sidebarPictures();
