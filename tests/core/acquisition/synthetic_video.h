#include "support/synthetic_video.h"  // moved to tests/support, shared with the workbench tests
