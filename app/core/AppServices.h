// The application's services as one hand-over for what makes pages and views (the set-up's and
// the workspace's view sets, the print screen): each page then takes only the services its
// constructor names. All null when
// there is no application (a view made alone): the pages that need one are then not made.
#pragma once

namespace zira {

class MachineParameters;
class DeviceOperations;
class PrintControl;
class OperatorDesk;
class AppSettings;
class JobControl;

struct AppServices {
    MachineParameters *params = nullptr;
    DeviceOperations *device = nullptr;
    PrintControl *print = nullptr;
    OperatorDesk *desk = nullptr;
    AppSettings *settings = nullptr;
    JobControl *jobs = nullptr;

    explicit operator bool() const { return params && device && print && desk && settings && jobs; }
};

} // namespace zira
