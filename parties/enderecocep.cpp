/*
 * Runs one postal-code search and, if it finds the address, copies the result into the caller's
 * row, which is left untouched otherwise.
 */
#include "parties/enderecocep.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "exchange/tfrmsincapi.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace nvx::parties {

bool PreencheEnderecoCEP(db::DataSet& c, const QString& cep, const QString& telefone)
{
    exchange::TFrmSincAPI local;
    // An existing shared form is preferred; `local` serves when there is none and must outlive the
    // search, because its fields are read below.
    exchange::TFrmSincAPI& api = exchange::FrmSincAPI ? *exchange::FrmSincAPI : local;
    bool achou;
    {
        // The inner block ends the hourglass before the message box can open.
        core::Ampulheta ampulheta;
        achou = api.BuscaCEP(cep);
    }
    if (!achou) {
        ui::showMessage(QStringLiteral("CEP não encontrado. Verifique!"));
        return false;
    }
    c[QStringLiteral("ENDERECO")] = api.Endereco;
    c[QStringLiteral("BAIRRO")] = api.Bairro;
    c[QStringLiteral("ESTADO")] = api.UF;
    c[QStringLiteral("CODMUN")] = api.CodMUN;
    c[QStringLiteral("CIDADE")] = Bib::RetiraAcentos(api.Cidade).toUpper();
    // A phone already typed is kept; with DDD "11" an empty one becomes "(11)".
    if (c[telefone].asString().trimmed().isEmpty() && !api.DDD.isEmpty())
        c[telefone] = QStringLiteral("(") + api.DDD + QStringLiteral(")");
    Bib::AchaMunicipioCodigo(api.UF, QString::number(api.CodMUN));
    return true;
}

} // namespace nvx::parties
