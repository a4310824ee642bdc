#pragma once

// The data-factory refusals that may cross the relay, each carrying the install's sentence.

#include "vt/exception.h"

namespace Vantrel::DataFactory::Application {

// The install refused a pipeline or trigger command.
VT_EXCEPTION(DataFactoryRefusedException, vt::InvalidOperationException,
             "Vantrel.DataFactory.Application.DataFactoryRefusedException")
// The pipeline to start does not exist on the install.
VT_EXCEPTION(PipelineNotFoundException, vt::KeyNotFoundException,
             "Vantrel.DataFactory.Application.Monitoring.PipelineNotFoundException")
// The run cannot be re-run from its failed step.
VT_EXCEPTION(RunNotRerunnableException, vt::InvalidOperationException,
             "Vantrel.DataFactory.Application.Monitoring.RunNotRerunnableException")

} // namespace Vantrel::DataFactory::Application
