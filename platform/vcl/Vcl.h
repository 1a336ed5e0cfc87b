// Our thin VCL-style window layer on Win32 common controls (Unicode).
#pragma once

#include "vcl/Application.h"
#include "vcl/ComCtrls.h"
#include "vcl/Control.h"
#include "vcl/Dialogs.h"
#include "vcl/ListView.h"
#include "vcl/StdControls.h"
#include "vcl/Wizard.h"
