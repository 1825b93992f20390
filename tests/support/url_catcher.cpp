#include "url_catcher.h"
