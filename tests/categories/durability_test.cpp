#include "CategoryFixture.h"
