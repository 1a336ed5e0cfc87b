// Our thin VCL-style window layer on Win32 common controls (Unicode).
//
// A form is a class derived from vcl::Form with its controls as members. Each control is made by
// its Create(parent, name, bounds, ...) call; parents are containers (the form, a vcl::Container,
// a vcl::GroupBox, a wizard page's Client()). Events are public std::function members named after
// the VCL events (OnClick, OnChange, OnDblClick, OnKeyPress, OnColumnClick, ...); a form binds them
// to member functions named after control and event. Form events are the virtual FormShow,
// FormCloseQuery, FormDestroy and WMDropFiles. Setting a check box or radio button from code runs
// its OnClick as a user click does; setting a combo box's index from code does not run OnChange.
// Message boxes and file dialogs go through hooks that tests replace (Dialogs.h).
#pragma once

#include "vcl/Application.h"
#include "vcl/ComCtrls.h"
#include "vcl/Control.h"
#include "vcl/Dialogs.h"
#include "vcl/ListView.h"
#include "vcl/StdControls.h"
#include "vcl/Wizard.h"
