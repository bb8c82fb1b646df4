#pragma once
// Small readings the two halves of the order screen share.
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/dataset.h"
#include <QDate>
#include <QPushButton>
#include <QString>

namespace nvx::sales::tela {

// The code of the walk-in consumer, the customer of a sale with no registry.
inline const QString kConsumidor = QStringLiteral("000001");

inline core::ContextoOperacao& ctx()
{
    return core::contexto();
}

inline QDate dataServidor()
{
    auto& relogio = core::principal().fDataHoraServidor;
    return relogio ? relogio->pegaData() : QDate::currentDate();
}

inline QString dinheiro(double valor)
{
    return formatMoney(valor, 2);
}

inline QString empr(const char* coluna)
{
    return core::DM && core::DM->Empr.active() ? core::DM->Empr[QString::fromLatin1(coluna)].asString() : QString();
}

inline QString texto(db::DataSet& ds, const char* coluna)
{
    const db::Field* f = ds.findField(QString::fromLatin1(coluna));
    return f ? f->asString().trimmed() : QString();
}

// Quotes, reservations, supplier and branch orders: recorded in CTRPED, never invoiced.
inline bool pedidoNaoFaturado(const QString& op)
{
    return op == QLatin1String("O") || op == QLatin1String("R") || op == QLatin1String("P") || op == QLatin1String("X");
}

inline bool temLinhas(db::DataSet& ds)
{
    return ds.active() && !ds.isEmpty();
}

// One save at a time: "&Gravar" is off while it runs and comes back as it was unless
// something was saved.
class EmGravacao {
public:
    EmGravacao(bool& gravando, const bool& gravado, QPushButton* gravar)
        : gravando_(gravando), gravado_(gravado), gravar_(gravar), habilitado_(gravar->isEnabled())
    {
        gravando_ = true;
        gravar_->setEnabled(false);
    }
    ~EmGravacao()
    {
        gravando_ = false;
        gravar_->setEnabled(habilitado_ && !gravado_);
    }
    // "&Gravar" stays off on the way out (a document whose builder failed).
    void desligaGravar() { habilitado_ = false; }
    EmGravacao(const EmGravacao&) = delete;
    EmGravacao& operator=(const EmGravacao&) = delete;

private:
    bool& gravando_;
    const bool& gravado_;
    QPushButton* gravar_;
    bool habilitado_;
};

} // namespace nvx::sales::tela
