/*
 * Decides whether an electronic fiscal document can be issued now, and runs the fiscal and cash
 * commands of the main window. The decision reads the company row and the system table through the
 * shared data module, asks the screen services for the state of the service and, in contingency
 * mode 1, also changes the form of emission. The commands take no argument: those that open a
 * screen get the sender from remetente(). Registration binds the plain functions to their command
 * names.
 */
#include "core/principal/comandosfiscais.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/telas.h"
#include "core/principal/comandos.h"
#include "core/principal/menuprincipal.h"
#include "core/principal/servicos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QDir>

namespace nvx::core {

namespace {

const QString kNFe = QStringLiteral("Nota Fiscal Eletrônica");

// The company row of the working branch as the data module holds it.
db::Field& empresa(const char* campo)
{
    return DM->Empr.fieldByName(QString::fromLatin1(campo));
}

// Opens Base on first use and leaves it open for later calls; a table without rows counts as no
// simulation.
bool sistemaSimula()
{
    if (!DM->Base.active())
        DM->Base.open();
    return !DM->Base.isEmpty() && DM->Base[QStringLiteral("SIMULANFE")].asBoolean();
}

// A closed or empty CFG gives the same result as a blank setting, so callers need no check of
// their own but cannot tell the two apart.
QString tipoConsumidor()
{
    return DM->CFG.active() && !DM->CFG.isEmpty() ? DM->CFG[QStringLiteral("TPNFCONSUMIDOR")].asString().trimmed()
                                                  : QString();
}

// The contingency service of the company's state.
QString servicoContingencia(const QString& uf)
{
    // States in this list use SVC-AN and any other text falls to SVC-RS. Case and outer spaces do
    // not matter: " sp " becomes "SP" and gives SVC-AN, while "BA" gives SVC-RS.
    static const QStringList an = QStringLiteral("AC,AL,AP,MG,PB,RJ,RS,RO,RR,SC,SE,SP,TO,DF").split(QLatin1Char(','));
    return an.contains(uf.trimmed().toUpper()) ? QStringLiteral("SVC-AN") : QStringLiteral("SVC-RS");
}

// Withdrawal and supply share everything but their texts.
void sangriaSuprimento(const QString& processo, const QString& recusa)
{
    db::Query aux(&DM->connection());
    aux.setSql(QStringLiteral("select 1 from r01 limit 1"));
    aux.open();
    // Rows in r01 together with a blank consumer type refuse the operation; with r01 empty, or
    // with a type set, the screen opens.
    if (!aux.isEmpty() && tipoConsumidor().isEmpty()) {
        ui::showMessage(recusa, QStringLiteral("Atenção"));
        return;
    }
    // The caption of LblProcesso is the only setting that differs between withdrawal and supply.
    PresetTela p{QStringLiteral("TFrmSgrSup"),
                 {{QStringLiteral("LblProcesso"), QStringLiteral("Caption"), processo},
                  {QStringLiteral("LblCaixa"), QStringLiteral("Caption"), QString(QStringLiteral("Caixa: ") + principal().vNCaixa)}}};
    abreTela(p, remetente());
}

} // namespace

bool ServicoNFeAtivo(const QString& TpNF)
{
    // The folder is tested before the simulation switch and the service, so an unreachable one
    // refuses the document even in simulation.
    const QString pasta = empresa("DIRNFE").asString().trimmed();
    if (pasta.isEmpty() || !QDir(pasta).exists()) {
        ui::ui().message(QStringLiteral("Atenção!"),
                         u8("O diretório \"") + pasta + u8("\" não existe ou não está acessível. ") + QStringLiteral("\r")
                             + u8("Vá até o menu Utilitários > Parâmetros Empresa e verifique se o diretório está correto ")
                             + QStringLiteral("\r")
                             + u8("ou se há um problema técnico impedindo o acesso deste computador.") + QStringLiteral("\r")
                             + u8("Se necessário, entre em contato com a Norvane e informe o problema"),
                         ui::Icon::Warning);
        return false;
    }
    // Lasts until the function returns, so each message below is preceded by desliga(); otherwise
    // the dialog would open with the wait still on.
    Ampulheta ampulheta;
    if (sistemaSimula()) {
        ampulheta.desliga();
        ui::ui().message(QStringLiteral("Atenção!"),
                         u8("Você está utilizando o ambiente de SIMULAÇÃO DE NFE\rO documento gerado não terá valor "
                            "legal e não pode ser\rentregue ao destinatário."),
                         ui::Icon::Error);
        // Simulation lets the document through without asking the service.
        return true;
    }
    // Applies to kind "NC" only: with CONT_NFCE at 2 the answer is yes without a query, while "NE"
    // goes on to the contingency mode.
    if (TpNF == QLatin1String("NC") && empresa("CONT_NFCE").asInteger() == 2)
        return true;
    ServicosTelas& s = servicosTelas();
    switch (empresa("CONTINGENCIA").asInteger()) {
    case 0:
        return s.StatusServicoNFe(TpNF);
    // The service is asked once before the form of emission changes. An answer ends the
    // contingency: the flag goes to 0 in the table, Empr is read again and the form returns to
    // "Normal".
    case 1: {
        if (s.StatusServicoNFe(TpNF)) {
            DM->connection().exec(QStringLiteral("update empresa set contingencia=0 where filial=?"),
                                  {empresa("FILIAL").asString()});
            // Kept before the refresh so that locate can put Empr back on the working branch,
            // wherever the refresh leaves the cursor.
            const QString filial = empresa("FILIAL").asString();
            DM->Empr.refresh();
            DM->Empr.locate(QStringLiteral("FILIAL"), filial);
            s.DefineFormaEmissao(QStringLiteral("Normal"));
            ampulheta.desliga();
            ui::ui().message(kNFe, u8("Serviço já normalizado. Forma de emissão alterada para \"Normal\" automaticamente."),
                             ui::Icon::Error);
            return true;
        }
        // The form must be set before the second query, whose result decides. If that fails too,
        // the contingency form stays set.
        s.DefineFormaEmissao(servicoContingencia(empresa("ESTADO").asString()));
        if (s.StatusServicoNFe(TpNF))
            return true;
        ampulheta.desliga();
        ui::ui().message(kNFe, u8("Serviço indisponível em contingência.\rAguarde a normalização dos serviços da SEFAZ"),
                         ui::Icon::Error);
        return false;
    }
    default:
        return false;
    }
}

// Consumer type "NC" gets the status screen; the others get one query for "NE", answered by a
// message.
void MnuConsStatusClick()
{
    if (tipoConsumidor() == QLatin1String("NC")) {
        abreTela({QStringLiteral("TFrmStatusNFe"), {}}, remetente());
        return;
    }
    if (servicosTelas().StatusServicoNFe(QStringLiteral("NE")))
        ui::ui().message(kNFe, u8("Status de Serviço ativo."), ui::Icon::Information);
    else
        ui::ui().message(kNFe, u8("Status de Serviço indisponível. Verifique a conexão com a internet."), ui::Icon::Error);
}

// Only a true result is announced here; on false the command ends without a message of its own.
void MnuContNFeClick()
{
    Ampulheta ampulheta;
    if (servicosInicio().EnviarNFCeOffLine()) {
        ampulheta.desliga();
        ui::ui().message(u8("Nota Fiscal ao Consumidor Eletrônica"), u8("Notas emitidas Off-line enviadas com sucesso."),
                         ui::Icon::Information);
    }
}

void MnuRestCtrNFClick()
{
    if (!ExigeDireito(QStringLiteral("SQL_")))
        return;
    if (ui::ui().message(u8("Restaurar Controle de NFe/NFCe"),
                         u8("Utilize este rotina quando houver problemas com\r o Controle de impressão de Notas "
                            "Fiscais\rContinuar?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // Only the locks whose holder is gone are cleared: a series that a live
    // workstation is printing keeps its lock, and is named.
    const QStringList vivas = Bib::LiberaTravasAbandonadas();
    // The release text is shown in both cases; series still held are added below it, one to a
    // line.
    QString texto = u8("O controle de impressão de Notas fiscais está liberado");
    if (!vivas.isEmpty())
        texto += u8("\r\rAinda em impressão por uma estação ativa:\r") + vivas.join(QStringLiteral("\r"));
    ui::showMessage(texto, QStringLiteral("Atenção"));
}

void mnuSangriaClick()
{
    sangriaSuprimento(QStringLiteral("Sangria"), u8("Sangria de caixa só pode ser realizada no NVCASH"));
}

void mnuSuprimentoClick()
{
    sangriaSuprimento(QStringLiteral("Suprimento"), u8("Suprimento de caixa só pode ser realizado no NVCASH"));
}

void registraComandosFiscais()
{
    const struct {
        const char* nome;
        void (*f)();
    } comandos[] = {
        {"MnuConsStatusClick", MnuConsStatusClick}, {"MnuContNFeClick", MnuContNFeClick},
        {"MnuRestCtrNFClick", MnuRestCtrNFClick},   {"mnuSangriaClick", mnuSangriaClick},
        {"mnuSuprimentoClick", mnuSuprimentoClick},
    };
    for (const auto& c : comandos)
        registraComando(QString::fromLatin1(c.nome), c.f);
}

} // namespace nvx::core
