#pragma once
// The technical-responsible security code (identifier and secret) handed to the NF-e writer.
#include <QString>

namespace nvx::nfe {

struct TRespTecConf {
    int IdCSRT = 0;
    QString CSRT;   // a secret supplied by the user; never logged
};

} // namespace nvx::nfe
