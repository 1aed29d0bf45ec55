// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command in the web module, and the language of its messages.
#include "web/run.h"

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "batch/batch.h"
#include "engine/base/message.h"
#include "engine/base/progress.h"
#include "platform/codepage.h"
#include "platform/message_language.h"
#include "platform/posix_file.h"

namespace ombrelo {

namespace {

std::shared_ptr<const nlohmann::json>& Catalogue() {
    static std::shared_ptr<const nlohmann::json> catalogue = std::make_shared<nlohmann::json>(nlohmann::json::object());
    return catalogue;
}

}  // namespace

// The desktop's builds take their Japanese from the translations built into them; the module
// from the page's catalogue.
void InstallMessageLanguage(Language language) {
    SetSystemReasonsLanguage(language == Language::English);
    if (language != Language::Japanese) {
        InstallTranslator({});
        return;
    }
    Translator translator;
    translator.translate = [texts = Catalogue()](const char* english) -> std::string {
        const auto found = texts->find(english);
        if (found != texts->end() && found->is_string() && !found->get<std::string>().empty()) return found->get<std::string>();
        return english;
    };
    translator.toCodePage = [](const std::string& utf8) { return Utf8ToCp932(utf8); };
    InstallTranslator(std::move(translator));
}

namespace web {

std::string RunBatchCommand(const std::string& request) {
    nlohmann::json answer = nlohmann::json::object();
    std::vector<std::string> args;
    const nlohmann::json given = nlohmann::json::parse(request, nullptr, false);
    if (given.is_object() && given.contains("args") && given["args"].is_array()) {
        for (const nlohmann::json& arg : given["args"]) {
            if (arg.is_string()) args.push_back(arg.get<std::string>());
        }
    }
    std::ostringstream out, err;
    // How far a façade's run is, to the page's Module.onProgress(stage, done, total): stage 0 the
    // panels built, 1 their files made.
    InstallProgressReporter([](ProgressStage stage, std::size_t done, std::size_t total) {
        EM_ASM({ if (Module['onProgress']) Module['onProgress']($0, $1, $2); }, stage == ProgressStage::Building ? 0 : 1,
               static_cast<int>(done), static_cast<int>(total));
    });
    // No locale: the page names the language with --lang.
    answer["code"] = RunBatch("/ombrelo-batch", args, out, err, LocaleEnvironment{});
    answer["out"] = out.str();
    answer["err"] = err.str();
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void SetCatalogue(const std::string& catalogue) {
    nlohmann::json texts = nlohmann::json::parse(catalogue, nullptr, false);
    Catalogue() = std::make_shared<nlohmann::json>(texts.is_object() ? std::move(texts) : nlohmann::json::object());
}

}  // namespace web

}  // namespace ombrelo
