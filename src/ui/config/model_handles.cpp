/*
 * Defines the five handles, empty at start so that marks made before binding are dropped.
 */
#include "velquora/config/model_handles.h"

namespace velquora::config {

DataModelHandle nav_help_model_handle;
DataModelHandle general_model_handle;
DataModelHandle controls_model_handle;
DataModelHandle graphics_model_handle;
DataModelHandle sound_model_handle;

}  // namespace velquora::config
