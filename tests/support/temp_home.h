// A fresh folder under /tmp that HOME and XDG_CONFIG_HOME point into while
// the object lives, so tests never touch the real home or preferences store.
// Both variables are restored and the folder removed when it goes.
#ifndef TEMP_HOME_H
#define TEMP_HOME_H

#include <cstdlib>
#include <string>
#include <sys/stat.h>

class temp_home {
public:
    std::string root;  // the whole folder
    std::string home;  // HOME: root, or root/<home_folder> when one is named
    std::string xdg;   // XDG_CONFIG_HOME: root/xdg (created by the code under test)

    explicit temp_home(const char *prefix, const char *home_folder = nullptr)
    {
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        char *made = mkdtemp(&pattern[0]);
        if (!made)
            return;
        root = made;
        home = home_folder ? root + "/" + home_folder : root;
        xdg = root + "/xdg";
        if (home_folder)
            mkdir(home.c_str(), 0700);
        save("HOME", &saved_home, &had_home);
        save("XDG_CONFIG_HOME", &saved_xdg, &had_xdg);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    }

    ~temp_home()
    {
        if (root.empty())
            return;
        restore("HOME", saved_home, had_home);
        restore("XDG_CONFIG_HOME", saved_xdg, had_xdg);
        std::string command = "rm -rf '" + root + "'";
        (void)system(command.c_str());
    }

    bool ok() const { return !root.empty(); }

    temp_home(const temp_home &) = delete;
    temp_home &operator=(const temp_home &) = delete;

private:
    std::string saved_home, saved_xdg;
    bool had_home = false, had_xdg = false;

    static void save(const char *name, std::string *value, bool *had)
    {
        const char *v = getenv(name);
        *had = v != nullptr;
        if (v)
            *value = v;
    }
    static void restore(const char *name, const std::string &value, bool had)
    {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
};

#endif
