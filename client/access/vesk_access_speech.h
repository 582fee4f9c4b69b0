#ifndef VESK_ACCESS_SPEECH_H
#define VESK_ACCESS_SPEECH_H

// Speech without a screen reader: the client speaks game text itself
// through speech-dispatcher (libspeechd), whether its window has the focus or
// not. Game text is queued (priority "text"); urgent news (a fight starts,
// health falls below a quarter, the connection drops) has priority
// "important", which speech-dispatcher speaks at once, before the text.

#include <string>

class vesk_access_speech {
public:
    vesk_access_speech() = default;
    ~vesk_access_speech();
    vesk_access_speech(const vesk_access_speech &) = delete;
    vesk_access_speech &operator=(const vesk_access_speech &) = delete;

    // Connects (speech-dispatcher is started when installed but not
    // running). False, with the reason in *error, when it is not there.
    bool open(std::string *error);
    void close();
    bool is_open() const { return connection != nullptr; }

    void say(const std::string &text, bool urgent);
    // Stops what is being said and drops what waits.
    void stop();

private:
    void *connection = nullptr;  // SPDConnection *
};

#endif
