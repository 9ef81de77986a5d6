// The integrator operations of a send run, in the order a run calls them.
#pragma once

#include "service/login.h"
#include "service/check_user.h"
#include "service/send_invoice.h"
#include "service/get_invoice_pdf.h"

