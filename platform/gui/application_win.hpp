#pragma once
// The application object: creates the forms, runs the message loop, and is the one boundary
// where errors from the program's handlers are caught and reported to the user.

#include <windows.h>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

class TForm;

class TApplication {
public:
    // A form class must come with its stored description; creating one without is an error.
    bool RequireDerivedFormResource = false;
    // Forms are scaled from 96 DPI to the screen's DPI.
    bool Scaled = false;

    // Sets up the common controls (version 6, from the manifest) the forms are made of.
    void Initialize();

    // Constructs a form, which the application owns from then on, and runs its creation
    // handler. An error escaping the handler is reported; unless the user aborts, the form is
    // created all the same. The first form created is the main form.
    template <typename Form, typename... Args>
    Form& CreateForm(Args&&... args) {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        Form& created = *form;
        Adopt(std::move(form));
        return created;
    }

    // Shows the main form and dispatches messages until it is closed.
    void Run();

    // Reports the error being handled (call inside a catch block) in the modal error report.
    // When the user chooses Abort the process ends with exit code 1; otherwise this returns.
    void HandleException(std::exception_ptr error);

    TForm* MainForm() const { return forms.empty() ? nullptr : forms.front().get(); }

    // Frees every form, leaving windows still open for the system to take down with the
    // process; part of the end of the process.
    void Finalize();

private:
    void Adopt(std::unique_ptr<TForm> form);

    std::vector<std::unique_ptr<TForm>> forms;
};

extern TApplication Application;
