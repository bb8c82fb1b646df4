/*
 * Brings the workstation's parameter row and the fields of the Principal object into line at
 * login. A row whose NCAIXA is filled is copied, after a missing computer name has been written to
 * it. Any other state shows a warning, writes the identifying columns, copies the device fields
 * and calls the abreParametrosEstacao hook if one is set. Each write is followed by reabreCfg, so
 * the copies read the reopened row.
 */
#include "core/principal/parametrosmaquina.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include <QSysInfo>

namespace nvx::core {

namespace {

QString nomeComputador()
{
    return QSysInfo::machineHostName().left(15);
}

QString texto(const char* coluna)
{
    return DM->CFG[QString::fromLatin1(coluna)].asString().trimmed();
}

// The screen settings and devices of the row, which every login copies.
void copiaDispositivos(Principal& p)
{
    p.vTipoMenu = DM->CFG[QStringLiteral("TIPO_MENU")].asInteger();
    p.vIFundo = texto("IFUNDO");
    p.vCFundo = texto("CFUNDO");
    p.vImprNF = texto("IMPRNF");
    p.vImprConsumidor = texto("IMPRCONSUMIDOR");
    p.vImpPed = texto("IMPPED");
    p.vMiniImpPed = texto("MINI_IMPPED");
    p.vModImp = texto("MODIMP");
    p.vImpEtiq = texto("IMPETIQ");
    p.vModEtiq = texto("MODETIQ");
    p.vSNFisc = texto("SNFISC");
    p.vSerieNFCe = texto("SERIENFCE");
    p.vSerieSAT = texto("SERIESAT");
    p.vSCupom = texto("SCUPOM");
    p.vNCaixa = texto("NCAIXA");
    p.vMD5 = texto("MD5");
    p.vModCupom = texto("MCUPOM");
    p.vPorta = texto("PORTAC");
}

// A column without a valid date yields today: the server's date when fDataHoraServidor exists,
// otherwise the local clock's.
QDate dataOuHoje(const char* coluna)
{
    const QDate d = DM->CFG[QString::fromLatin1(coluna)].asDate();
    if (d.isValid())
        return d;
    return principal().fDataHoraServidor ? principal().fDataHoraServidor->pegaData() : QDate::currentDate();
}

void reabreCfg()
{
    DM->CFG.close();
    DM->CFG.open();
}

} // namespace

void checaParametrosMaquina()
{
    Principal& p = principal();
    db::Query& cfg = DM->CFG;
    if (!cfg.active())
        cfg.open();
    // A row counts as configured only when NCAIXA holds more than spaces, because texto trims; a
    // row with it blank takes the same path as no row.
    const bool configurada = !cfg.isEmpty() && !texto("NCAIXA").isEmpty();
    if (configurada) {
        if (texto("NOMECOMPUTADOR").isEmpty()) {
            cfg.edit();
            cfg[QStringLiteral("NOMECOMPUTADOR")] = nomeComputador();
            cfg.post();
            reabreCfg();
        }
        copiaDispositivos(p);
        p.vYandeh = cfg[QStringLiteral("SUPERPREMIUM")].asBoolean();
        p.vDtYandeh = dataOuHoje("DTSPREMIUM");
        p.vEsphera = cfg[QStringLiteral("ESPHERA")].asBoolean();
        p.vDtEsphera = dataOuHoje("DTESPHERA");
        // An inactive Empr gives an empty value instead of being read.
        p.vTimbre = DM->Empr.active() ? DM->Empr[QStringLiteral("TIMBRE")].asString().trimmed() : QString();
        return;
    }
    ui::ui().message(QStringLiteral("Atenção!"),
                     QStringLiteral("Configurações locais não encontradas.\rPreencha as informações presentes na aba Tela "
                                    "Principale Configuração em Utilitários/Parâmetros\rantes de utilizar o sistema"),
                     ui::Icon::Warning, ui::Ok);
    cfg.edit(); // inserts when the workstation has no row for the branch
    // NCAIXA is not written here, so the next login warns again unless it has been filled in the
    // meantime.
    cfg[QStringLiteral("NROHD")] = textoNrHD(p.NrHDLocal);
    cfg[QStringLiteral("FILIAL")] = p.vFilial;
    cfg[QStringLiteral("NOMECOMPUTADOR")] = nomeComputador();
    cfg[QStringLiteral("HDSERV")] = false;
    cfg.post();
    reabreCfg();
    copiaDispositivos(p);
    if (p.abreParametrosEstacao)
        p.abreParametrosEstacao();
}

} // namespace nvx::core
