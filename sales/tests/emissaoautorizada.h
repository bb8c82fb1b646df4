#pragma once
// The issuing service of the tests against the local authority stand-in that
// authorises by itself.
// - ServicoNaEstacao, while it lives: the service of the run (FrmNFE) with short
//   waits and no pause between result queries, and the print queues replaced by a
//   stand-in that keeps every job.
// - EmissaoAutorizada, while it lives: the stand-in started (`modo` "confere" checks
//   every request, "rapido" none), the company in homologation with its NF-e folder
//   in the stand-in's program folder, the sale's nature and CFOPs, the workstation's settings row with the
//   company's A1 certificate and its queues LASER_NF and ETIQUETAS, series "1" with
//   its NF-e counter at `numero`, and the service of the run.
#include "autoridadeteste.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace nvx::core {
class TDM;
}

namespace nvx::invoicing {
class TFrmNFE;
}

namespace nvx::sales::teste {

struct TrabalhoImpresso {
    QString fila;
    QByteArray dados;
};

class ServicoNaEstacao {
public:
    explicit ServicoNaEstacao(int tempoLimiteMs = 4000);
    ~ServicoNaEstacao();
    ServicoNaEstacao(const ServicoNaEstacao&) = delete;
    ServicoNaEstacao& operator=(const ServicoNaEstacao&) = delete;

    invoicing::TFrmNFE& servico() { return *servico_; }
    const std::vector<TrabalhoImpresso>& impressos() const { return *impressos_; }

private:
    std::shared_ptr<std::vector<TrabalhoImpresso>> impressos_ = std::make_shared<std::vector<TrabalhoImpresso>>();
    std::unique_ptr<invoicing::TFrmNFE> servico_;
};

class EmissaoAutorizada {
public:
    EmissaoAutorizada(core::TDM& dm, const QString& pfx, const QString& caPem, int numero,
                      const QString& modo = QStringLiteral("confere"));
    EmissaoAutorizada(const EmissaoAutorizada&) = delete;
    EmissaoAutorizada& operator=(const EmissaoAutorizada&) = delete;

    // Empty when the stand-in listens and the settings are in place, else what failed.
    const QString& erro() const { return erro_; }
    nvx::testing::AutoridadeDeTeste& autoridade() { return autoridade_; }
    invoicing::TFrmNFE& servico() { return estacao_->servico(); }
    const std::vector<TrabalhoImpresso>& impressos() const { return estacao_->impressos(); }

private:
    nvx::testing::AutoridadeDeTeste autoridade_;
    QString erro_;
    std::unique_ptr<ServicoNaEstacao> estacao_;
};

} // namespace nvx::sales::teste
