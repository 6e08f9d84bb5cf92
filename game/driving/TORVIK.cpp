#include "game/driving/TORVIK.h"

TORVIK* TORVIK::Instance = nullptr;

TORVIK::~TORVIK() {
    if (Instance == this) Instance = nullptr;
}

void TORVIK::Start() {
    Instance = this;
    interipor = GetEngine().FindWithTag("Body");
    interipor1 = GetEngine().FindWithTag("Body1");
    if (interipor1) interipor1->Hide();
}

void TORVIK::Bunker() {
    if (mode == 1) {
        if (interipor1) interipor1->Show();
        if (interipor) interipor->Hide();
    } else if (mode == 0) {
        if (interipor1) interipor1->Hide();
        if (interipor) interipor->Show();
    }
}

void TORVIK::RegisterOperations(engine::OperationTable& t) { t.Add("Bunker", &TORVIK::Bunker); }
