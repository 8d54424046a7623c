// The board's views of the kitchen orders.
#include "korva_satellite_client.h"
