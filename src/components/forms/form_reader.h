#pragma once

#include <string_view>

class TPublishedMembers;
class TWinControl;

// Builds a form from its stored description, a text of nested objects:
//
//   object Form1: TForm1
//     Caption = 'larkspur equalizer'
//     OnCreate = Form1OnCreate
//     object BSave: TButton
//       Left = 740
//     end
//   end
//
// The outer object is the form itself (root); each inner object is created through the class
// registry with the form as owner and the enclosing object as parent, named, bound to the
// form's published field of that name (members) and given its properties in the order
// written. Values are whole numbers, 'quoted texts' ('' stands for a quote) and identifiers; an
// identifier given to an event names one of the form's published methods. Loaded() runs on
// every component once the whole text has been read, the form last.
//
// Throws Exception on a syntax error, an unknown class, property or method, or a value that
// does not suit its property; the form is then half built.
void ReadFormDescription(TWinControl& root, TPublishedMembers& members,
                         std::string_view description);
