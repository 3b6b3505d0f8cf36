/*
 * Defines the service set's constructor and destructor where the owned classes are complete, as
 * deleting through unique_ptr requires.
 */
#include "reader/widgets/reader_services.h"

#include "reader/widgets/reader_history.h"
#include "reader/widgets/reader_links.h"
#include "reader/widgets/reader_page_commands.h"
#include "reader/widgets/reader_printing.h"
#include "reader/widgets/reader_search.h"
#include "reader/widgets/update_commands.h"

ReaderServices::ReaderServices() = default;

ReaderServices::~ReaderServices() = default;
