/*
 * Selects the recorded events and lays them out as receipt lines. The statement grows as a list of
 * pieces beside a map of named values, and AbreConsulta joins, binds and opens them. The text
 * routine then walks the open set by column name, so a column it reads must stay in the select.
 * Both use the register and closing rules only through that result.
 */
#include "cash/listaauditoria.h"
#include "cash/listacupom.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_textos.h"
#include "platform/db/query.h"

namespace nvx::cash {

const TipoEvento TiposEvento[8] = {
    {"Todos os eventos", "TODOS"},
    {"Cancelamento de Pedido/Nota Fiscal", "CANCPED"},
    {"Cancelamento de Orçamento", "CANCORC"},
    {"Cancelamento de Reserva", "CANCRESERVA"},
    {"Cancelamento de Ped Fornecedor", "CANCPEDFOR"},
    {"Cancelamento de Ped Filial", "CANCPEDFIL"},
    {"Alteração de Forma de Pagamento", "ALTFPG"},
    {"Cancelamento de Recibo", "CANCREC"},
};

void AbreAuditoria(db::Query& lista, const CriteriosAuditoria& c)
{
    // The text ends in "where", so each branch below must begin with a bare condition. The inner
    // "having count(*) = 1" leaves nomecf null when several parties share code and kind, where min
    // alone would pick one of them.
    QStringList sql{QStringLiteral(
        "select a.dtev, a.tpev, a.nped, a.norc, a.nf, a.cliforn, a.tipo, a.usuario, a.motivo, a.descricao, a.caixa, "
        "a.filial, (select min(p.nome) from cliforn p where p.codigo = a.cliforn and p.tipo = a.tipo "
        "having count(*) = 1) as nomecf from auditoria a where")};
    QVariantMap p{{QStringLiteral("filial"), c.filial}};
    if (c.fechamento > 0) {
        // The orders and quotes of the closing, taken from its own branch and register
        // only (closing numbers repeat across them); a row without order or quote
        // (0) names no event.
        const QString fechamento = c.caixa.isEmpty()
                                       ? QStringLiteral("m.nfecha = :nfecha and m.filial = :filial")
                                       : QStringLiteral("m.nfecha = :nfecha and m.filial = :filial and m.caixa = :caixa");
        // The two halves are joined by "or" without parentheses, so a condition appended later
        // with "and" would bind to the second half only. Both halves name the same parameters,
        // each bound once.
        sql << QStringLiteral("a.nped in (select m.nped from movfin m where %1 and m.nped > 0)").arg(fechamento)
            << QStringLiteral("or a.nped in (select m.norc from movfin m where %1 and m.norc > 0)").arg(fechamento);
        p.insert(QStringLiteral("nfecha"), c.fechamento);
    } else {
        sql << QStringLiteral("a.dtev >= :inicio and a.dtev < :fim and a.filial = :filial");
        p.insert(QStringLiteral("inicio"), QDateTime(c.inicio, QTime(0, 0)));
        // The end is the midnight after the last day, excluded: with fim on 10 March, an event at
        // 23:59:59 that day is in and one at 00:00 on the 11th is out.
        p.insert(QStringLiteral("fim"), QDateTime(c.fim.addDays(1), QTime(0, 0)));
        if (c.evento != QLatin1String("TODOS")) {
            sql << QStringLiteral("and a.tpev = :tpev");
            p.insert(QStringLiteral("tpev"), c.evento);
        }
        if (!c.caixa.isEmpty())
            sql << QStringLiteral("and a.caixa = :caixa");
    }
    // Bound here for both branches, since each names :caixa exactly when the register is given.
    if (!c.caixa.isEmpty())
        p.insert(QStringLiteral("caixa"), c.caixa);
    sql << QStringLiteral("order by a.dtev, a.nped");

    AbreConsulta(lista, sql, p);
}

bool EventoDeCancelamento(const QString& tpev)
{
    // Only the first four letters count, in any case, so a new code starting with CANC is taken as
    // a cancellation.
    return tpev.trimmed().left(4).toUpper() == QLatin1String("CANC");
}

QStringList TextoAuditoria(db::DataSet& lista, int largura, const QString& empresa, const QString& titulo,
                           const QString& subtitulo)
{
    // 64 columns: date and time 14, document 7, party 21, event 10, operator 8.
    const int nome = LarguraColuna(21, largura);
    // At 48 columns the name keeps 21 - 16 = 5 characters. When nothing is left, its separating
    // blank goes too, in the header and the rows alike, which keeps them aligned.
    const auto colunaNome = [nome](const QString& t) { return nome > 0 ? Coluna(t, nome) + QLatin1Char(' ') : QString(); };
    QStringList l = CabecalhoLista(largura, empresa, titulo, subtitulo,
                                   QStringLiteral("Data/Hora      Ped/NF  ") + colunaNome(QStringLiteral("Cliente/Fornecedor")) +
                                       QStringLiteral("Evento     Operador"));
    const QString traco(largura, QLatin1Char('-'));
    const auto campo = [&lista](const char* c) { return lista[QString::fromLatin1(c)].asString().trimmed(); };
    int quantidade = 0;
    for (lista.first(); !lista.eof(); lista.next()) {
        ++quantidade;
        const QString tpev = campo("TPEV");
        l << lista[QStringLiteral("DTEV")].asDateTime().toString(QStringLiteral("dd/MM/yy hh:mm")) + QLatin1Char(' ') +
                 Bib::AlinhaEsquerda(DocumentoLinha(lista), 7, QLatin1Char(' ')) + QLatin1Char(' ') +
                 colunaNome(lista[QStringLiteral("NOMECF")].asString()) +
                 Bib::AlinhaEsquerda(tpev, 10, QLatin1Char(' ')) + QLatin1Char(' ') +
                 Bib::AlinhaEsquerda(campo("USUARIO").left(8), 8, QLatin1Char(' '));
        // An event without a reason still takes an empty line here.
        l << (lista[QStringLiteral("MOTIVO")].isNull() ? QString()
                                                       : QStringLiteral("Motivo: ") + lista[QStringLiteral("MOTIVO")].asString());
        if (EventoDeCancelamento(tpev))
            l << lista[QStringLiteral("DESCRICAO")].asString();
        l << traco;
    }
    l << LinhaDosLados(QString::fromUtf8("Total Operações: "), Bib::FormataNumero("###,##0", quantidade), largura)
      << QString(largura, QLatin1Char('='));
    return l;
}

} // namespace nvx::cash
