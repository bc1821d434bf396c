#pragma once

#include <exception>
#include <string>

// The message of a failure followed by " at " and its code address where one is known.
std::string FailureText(const std::exception_ptr& failure);

// Writes FailureText to standard error; for failures that nothing else can show.
void ReportToConsole(const std::exception_ptr& failure) noexcept;
