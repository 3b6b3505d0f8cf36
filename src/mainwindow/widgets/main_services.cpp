// The authoring window's services are made and go with it.

#include "mainwindow/widgets/main_services.h"

#include "mainwindow/widgets/cd_commands.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/export_commands.h"
#include "mainwindow/widgets/frame_layout_commands.h"
#include "mainwindow/widgets/ftp_commands.h"
#include "mainwindow/widgets/gallery_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/history_commands.h"
#include "mainwindow/widgets/import_commands.h"
#include "mainwindow/widgets/insert_commands.h"
#include "mainwindow/widgets/link_editing.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/object_commands.h"
#include "mainwindow/widgets/options_commands.h"
#include "mainwindow/widgets/page_commands.h"
#include "mainwindow/widgets/page_remarks.h"
#include "mainwindow/widgets/page_view_commands.h"
#include "mainwindow/widgets/plugin_commands.h"
#include "mainwindow/widgets/print_commands.h"
#include "mainwindow/widgets/property_commands.h"
#include "mainwindow/widgets/prototype_library.h"
#include "mainwindow/widgets/search_commands.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/server_commands.h"
#include "mainwindow/widgets/skin_commands.h"
#include "mainwindow/widgets/style_commands.h"
#include "mainwindow/widgets/tool_windows.h"

// Defined here, below the includes of the service headers, because the header only
// forward-declares the services: even a constructor may have to destroy the unique_ptr members
// already made, and that needs their full types. The services and both pointers start out null.
MainServices::MainServices() = default;

// Members go in reverse order of declaration: the hooks, then Cd back to Editing. A service's
// destructor therefore must not call a service declared after its own. Window and Widgets are
// plain pointers and are not deleted.
MainServices::~MainServices() = default;
