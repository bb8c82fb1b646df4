#include "stock/recalculo/vinculosconjunto.h"

namespace nvx::stock {

namespace {

// A code as the passes read it: trimmed, null as empty.
QString codigo(const QString& alias, const char* coluna, bool normalizadas)
{
    return normalizadas ? alias + QLatin1Char('.') + QLatin1String(coluna)
                        : QStringLiteral("coalesce(trim(%1.%2), '')").arg(alias, QLatin1String(coluna));
}

} // namespace

PassoVinculos PassoVinculosSql(TabelaMovimento tabela, const QString& item, const QString& cabecalho,
                               bool normalizadas)
{
    auto codigoDe = [normalizadas](const QString& alias, const char* coluna) {
        return codigo(alias, coluna, normalizadas);
    };
    const QString op = codigoDe(cabecalho, "op"), opant = codigoDe(item, "opant"),
                  parte = codigoDe(cabecalho, "cliforn");
    const QString ligado = QStringLiteral("coalesce(%1.nregant, 0) > 0").arg(item);
    const QString sep = QStringLiteral(" || '|' || ");
    PassoVinculos p;
    if (tabela == TabelaMovimento::Fornecedor) {
        p.reinicia = op + QStringLiteral(" not in ('0', 'Q', 'U')");
        p.procura = op + QStringLiteral(" in ('7', '8', 'M', '0')");
        p.direto = ligado;
        // A consignment "5" is also found where a symbolic return "Q" is looked for: both
        // codes are one key here.
        auto umaChave = [](const QString& c) { return QStringLiteral("case when %1 = 'Q' then '5' else %1 end").arg(c); };
        p.chaveCandidato = parte + sep + umaChave(op);
        p.chaveProcura = parte + sep + umaChave(opant);
        return p;
    }
    p.reinicia = op + QStringLiteral(" <> '0' and ") + codigoDe(item, "baixa") + QStringLiteral(" <> 'B'");
    // The note is compared as written, byte for byte (no column's collation applies to
    // the coalesce).
    p.procura = QStringLiteral("not ((%1 = '1' and %2 = '') or %1 = 'T' or %3 = "
                               "'Retorno Simbólico de Evento' or (%1 in ('2', 'I') and %2 in ('', 'R', 'O')))")
                    .arg(op, opant,
                         normalizadas ? cabecalho + QStringLiteral(".obs")
                                      : QStringLiteral("coalesce(%1.obs, '')").arg(cabecalho));
    p.direto = QStringLiteral("(%1 or %2 = 'N' or %3 = 'N')").arg(ligado, op, opant);
    // An event's items belong to the event.
    const QString cgr = codigoDe(cabecalho, "cgr");
    p.chaveCandidato = parte + sep + op;
    p.chaveProcura = QStringLiteral("case when %1 <> '' then %1 else %2 end").arg(cgr, parte) + sep + opant;
    return p;
}

} // namespace nvx::stock
