#pragma once
// What the doctor concludes about one way to a runtime: whether the OpenXR loader would load it,
// and the findings that say why or why not.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/loader/finding.hpp"

class LoaderVerdict {
public:
    bool Loads() const { return loads; }
    const std::vector<Finding>& Findings() const { return findings; }

    // An error always means the loader does not load the runtime; a warning only when the
    // caller says so (a path that loader 1.0.20 cannot open, though later ones can).
    void Add(Finding finding, bool blocksLoading = false) {
        if ((finding.severity == Severity::Error || blocksLoading) && loads) {
            loads = false;
            firstBlocking = findings.size();
        }
        findings.push_back(std::move(finding));
    }

    // Appends what `other` found, as it found it.
    void Absorb(const LoaderVerdict& other) {
        for (size_t i = 0; i < other.findings.size(); ++i) Add(other.findings[i], !other.loads && i == other.firstBlocking);
    }

    // Findings about `from` are about `to`: the same file, named as people see it.
    void RenameSubject(const std::string& from, const std::string& to) {
        for (Finding& finding : findings)
            if (finding.subject == from) finding.subject = to;
    }

    // The first finding that keeps the runtime from loading, for a one-line summary; nullptr
    // while it loads.
    const Finding* FirstBlocking() const { return loads ? nullptr : &findings[firstBlocking]; }

private:
    std::vector<Finding> findings;
    bool loads = true;
    size_t firstBlocking = 0;
};
