#pragma once

/// Modal results of forms and message boxes, with the values the screens compare against
/// (a confirmation answered Yes is 6).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};
