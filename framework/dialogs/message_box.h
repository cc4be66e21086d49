// The message box: a modal dialog with a text and buttons, chosen by an option word whose low two
// bits give the kind and title (mfWarning "Warning", mfError "Error", mfInformation
// "Information", mfConfirmation "Confirm") and whose bits 100h..800h add the buttons Yes, No, OK
// and Cancel in that order. The box is centred in the application, grows to fit its text (every
// line centred), runs through the application's ExecView and returns the command that closed it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "framework/core/format.h"
#include "framework/core/rect.h"

class TGroup;

inline constexpr uint16_t mfWarning = 0x0000;
inline constexpr uint16_t mfError = 0x0001;
inline constexpr uint16_t mfInformation = 0x0002;
inline constexpr uint16_t mfConfirmation = 0x0003;
inline constexpr uint16_t mfYesButton = 0x0100;
inline constexpr uint16_t mfNoButton = 0x0200;
inline constexpr uint16_t mfOKButton = 0x0400;
inline constexpr uint16_t mfCancelButton = 0x0800;
inline constexpr uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
inline constexpr uint16_t mfOKCancel = mfOKButton | mfCancelButton;

// The group message boxes run in (the application sets itself here while it exists). Without
// one there is nobody to ask, and the message box answers cmCancel.
TGroup*& MessageBoxOwner();

// Shows TEXT in a box of at least 40 by 9 cells, centred, and waits for an answer.
uint16_t MessageBox(std::string_view text, uint16_t options);
// Shows TEXT in a box with the bounds R (in the owner's coordinates).
uint16_t MessageBoxRect(const TRect& r, std::string_view text, uint16_t options);
// The same with a format whose placeholders ("%s", "%5d"...) PARAMS fill (format.h).
uint16_t MessageBox(std::string_view format, std::initializer_list<TFormatArg> params,
                    uint16_t options);
uint16_t MessageBoxRect(const TRect& r, std::string_view format,
                        std::initializer_list<TFormatArg> params, uint16_t options);
