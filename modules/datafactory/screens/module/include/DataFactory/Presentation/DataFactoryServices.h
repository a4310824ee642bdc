#pragma once

// The module's services as the composition hands them to the controller, and the folder it may keep
// files in.

#include "DataFactory/Application/AlertService.h"
#include "DataFactory/Application/DatasetService.h"
#include "DataFactory/Application/HomeService.h"
#include "DataFactory/Application/IRunActivity.h"
#include "DataFactory/Application/IRunStarter.h"
#include "DataFactory/Application/LinkedServiceService.h"
#include "DataFactory/Application/MonitoringService.h"
#include "DataFactory/Application/NotebookService.h"
#include "DataFactory/Application/PipelineGraphService.h"
#include "DataFactory/Application/PipelineService.h"
#include "DataFactory/Application/TriggerService.h"

#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::DataFactory {

struct DataFactoryAppOptions {
    static constexpr std::string_view FullName = "Vantrel.DataFactory.DataFactoryAppOptions";
    std::string DataDir;
};

struct DataFactoryServices {
    static constexpr std::string_view FullName = "Vantrel.DataFactory.DataFactoryServices";
    std::shared_ptr<Application::PipelineService> Pipelines;
    std::shared_ptr<Application::PipelineGraphService> Graphs;
    std::shared_ptr<Application::DatasetService> Datasets;
    std::shared_ptr<Application::LinkedServiceService> LinkedServices;
    std::shared_ptr<Application::TriggerService> Triggers;
    std::shared_ptr<Application::AlertService> Alerts;
    std::shared_ptr<Application::MonitoringService> Monitoring;
    std::shared_ptr<Application::HomeService> Home;
    std::shared_ptr<Application::NotebookService> Notebooks;
    std::shared_ptr<Application::IRunStarter> Starter;
    // Optional: without a source, runs are refreshed only after the app's own starts and re-runs.
    std::shared_ptr<Application::IRunActivity> Runs;
};

} // namespace Vantrel::DataFactory
