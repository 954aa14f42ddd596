// What the engine asks of the host: time, log lines, cursors, clipboard and
// the on-screen keyboard. The default writes log lines to standard error as
// "[ui] <message>" and does nothing else.
#pragma once

#include "rml/Types.h"

namespace Rml {

namespace Log {
enum Type { LT_ERROR, LT_WARNING, LT_INFO, LT_DEBUG };
// Formats like printf and hands the line to the system interface.
void Message(Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));
}  // namespace Log

class SystemInterface {
public:
    virtual ~SystemInterface() = default;
    virtual double GetElapsedTime();
    virtual int TranslateString(String& translated, const String& input);
    virtual void JoinPath(String& translated_path, const String& document_path, const String& path);
    virtual bool LogMessage(Log::Type type, const String& message);
    virtual void SetMouseCursor(const String& cursor_name);
    virtual void SetClipboardText(const String& text);
    virtual void GetClipboardText(String& text);
    virtual void ActivateKeyboard(Vector2f caret_position, float line_height);
    virtual void DeactivateKeyboard();
};

}  // namespace Rml
