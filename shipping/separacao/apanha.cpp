#include "shipping/separacao/apanha.h"
#include "core/bib/bib_codigos.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_geracao.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <algorithm>

namespace nvx::shipping::separacao {

namespace {

// The release date from which "Repescagem" serves every open order again.
QDateTime inicioRepescagem()
{
    return QDateTime(QDate(2012, 1, 1), QTime(0, 0));
}

// One candidate item: an open, released order item of a product with free stock in
// the branch, with what its list row carries.
struct Candidato {
    int nped = 0;
    qint64 nreg = 0;
    QString nbook;
    int qtde = 0, qtbaixa = 0, qtsep = 0, disp = 0;
    QDate dtped;
    QString parte, nomeParte, locest;
    QString publisher, isbn, titulo, shortn, nomeff;
};

// The candidates of both kinds, by product then release. A row whose party code is
// a branch code (at most three characters) is a branch order named by the requesting
// branch; any other row names its customer.
QString sqlCandidatos(TipoApanha tipo)
{
    const QString liberado =
        tipo == TipoApanha::PorCliente ? QStringLiteral("it.env = ?") : QStringLiteral("ctr.env = 'P'");
    const QString parte =
        Bib::SqlSeFilial(QStringLiteral("ctr.cliforn"), QStringLiteral("ctr.filial"), QStringLiteral("ctr.cliforn")) +
        QStringLiteral(" as parte, ") +
        Bib::SqlSeFilial(QStringLiteral("ctr.cliforn"), QStringLiteral("'X'"), QStringLiteral("'C'")) +
        QStringLiteral(" as tipoparte");
    const QString perna = QStringLiteral(
        "select it.nped as nped, it.nreg as nreg, it.nbook as nbook, coalesce(it.qtde, 0) as qtde, "
        "coalesce(it.qtbaixa, 0) as qtbaixa, coalesce(it.qtsep, 0) as qtsep, ctr.dtped as dtped, "
        "ctr.dtautoriza as dtautoriza, coalesce(est.disp, 0) as disp, est.locest as locest, %1 "
        "from %2 it join ctrped ctr on ctr.nped = it.nped join estoque est on est.nbook = it.nbook and est.filial = ? "
        "where ctr.dtautoriza > ? and %3 and est.disp > 0 "
        "and coalesce(it.qtde, 0) > coalesce(it.qtsep, 0) + coalesce(it.qtbaixa, 0)");
    const QString orc = perna.arg(parte, QStringLiteral("orc"),
                                  liberado + QStringLiteral(" and it.baixa = 'R' and ctr.filial = ?"));
    const QString pedfil = perna.arg(parte, QStringLiteral("pedfil"),
                                     QStringLiteral("ctr.env = 'E' and (it.baixa is null or it.baixa = '') "
                                                    "and ctr.cliforn = ?"));
    return QStringLiteral("select c.nped, c.nreg, c.nbook, c.qtde, c.qtbaixa, c.qtsep, c.disp, c.dtped, c.parte, "
                          "cl.nome, c.locest, lv.publisher, lv.isbn1, lv.title, lv.edition, f.shortn, f.nome "
                          "from (%1 union all %2) c "
                          "left join cliforn cl on cl.codigo = c.parte and cl.tipo = c.tipoparte "
                          "left join livros lv on lv.nbook = c.nbook "
                          "left join cliforn f on f.codigo = lv.publisher and f.tipo = 'F' "
                          "order by c.nbook, c.dtautoriza, c.nped, c.nreg")
        .arg(orc, pedfil);
}

} // namespace

QVariantList ParametrosCandidatosApanha(const PedidoApanha& p, const QDateTime& d)
{
    // In statement order: the stock branch and the date of each leg, with the release
    // flag and the branch of the customer leg between them.
    QVariantList params;
    params << p.filial << d;
    if (p.tipo == TipoApanha::PorCliente)
        params << true;
    params << p.filial << p.filial << d << p.filial;
    return params;
}

QString SqlCandidatosApanha(TipoApanha tipo)
{
    return sqlCandidatos(tipo);
}

namespace {

QList<Candidato> leCandidatos(db::Connection& c, const PedidoApanha& p, const QDateTime& d)
{
    QList<Candidato> lista;
    QSqlQuery& q = c.select(sqlCandidatos(p.tipo), ParametrosCandidatosApanha(p, d));
    while (q.next()) {
        Candidato k;
        k.nped = q.value(0).toInt();
        k.nreg = q.value(1).toLongLong();
        k.nbook = q.value(2).toString().trimmed();
        k.qtde = q.value(3).toInt();
        k.qtbaixa = q.value(4).toInt();
        k.qtsep = q.value(5).toInt();
        k.disp = q.value(6).toInt();
        k.dtped = q.value(7).toDate();
        k.parte = q.value(8).toString().trimmed();
        k.nomeParte = q.value(9).toString().trimmed().left(50);
        k.locest = q.value(10).toString().trimmed();
        k.publisher = q.value(11).toString().trimmed();
        k.isbn = q.value(12).toString().trimmed();
        const QString titulo = q.value(13).toString().trimmed();
        const QString edicao = q.value(14).toString().trimmed();
        k.titulo = edicao.isEmpty() ? titulo.left(75)
                                    : titulo.left(75) + QStringLiteral(" - ") + edicao + QStringLiteral(" ed");
        k.titulo = k.titulo.left(75);
        k.shortn = q.value(15).toString().trimmed();
        k.nomeff = q.value(16).toString().trimmed().left(50);
        lista.append(k);
    }
    q.finish();
    return lista;
}

} // namespace

QString SqlInsereApanha()
{
    return QStringLiteral(
        "insert into axitsep (nreg, nped, nbook, dtped, publisher, isbn, shortn, nomeff, title, qtde, hora, "
        "filial, cliforn, nomecli, locest, qtsep, napanha) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

SituacaoApanha LeSituacaoApanha(db::Connection& c, const QString& filial)
{
    SituacaoApanha s;
    QSqlQuery& q = c.select(QStringLiteral("select max(hora), max(napanha), min(napanha), "
                                           "min(case when separado is null then napanha end) "
                                           "from axitsep where filial = ?"),
                            {filial});
    if (q.next()) {
        s.hora = q.value(0).toDateTime();
        s.ultima = q.value(1).toInt();
        s.aberta = !q.value(3).isNull();
        s.maisAntigaAberta = q.value(3).isNull() ? q.value(2).toInt() : q.value(3).toInt();
    }
    q.finish();
    return s;
}

QString SqlComprometidos()
{
    // The three kinds of commitment, as the stock routines count them one product at a
    // time: reserved customer items, open reservations, open orders to this branch.
    return QStringLiteral("select nbook, nped, sum(qt) from ("
                       "select orc.nbook as nbook, orc.nped as nped, orc.qtde - coalesce(orc.qtbaixa, 0) as qt "
                       "from orc join ctrped on ctrped.nped = orc.nped where orc.baixa = 'R' and ctrped.filial = ? "
                       "and ctrped.env = 'P' and ctrped.dtautoriza < ? "
                       "union all select reserva.nbook, reserva.nped, reserva.qtde - coalesce(reserva.qtbaixa, 0) "
                       "from reserva join ctrped on ctrped.nped = reserva.nped "
                       "where (reserva.baixa is null or reserva.baixa = '') and ctrped.filial = ? "
                       "and ctrped.env = 'E' and ctrped.dtautoriza < ? "
                       "union all select pedfil.nbook, pedfil.nped, pedfil.qtde - coalesce(pedfil.qtbaixa, 0) "
                       "from pedfil join ctrped on ctrped.nped = pedfil.nped "
                       "where (pedfil.baixa is null or pedfil.baixa = '') and ctrped.cliforn = ? "
                       "and ctrped.env = 'E' and ctrped.dtautoriza < ?) x group by nbook, nped");
}

void Comprometidos::carrega(db::Connection& c, const QString& filial, const QDateTime& data)
{
    total_.clear();
    parte_.clear();
    QSqlQuery& q = c.select(SqlComprometidos(), {filial, data, filial, data, filial, data});
    while (q.next()) {
        const QString nbook = q.value(0).toString().trimmed();
        const int qt = q.value(2).toInt();
        total_[nbook] += qt;
        parte_[{nbook, q.value(1).toInt()}] += qt;
    }
    q.finish();
}

int Comprometidos::de(const QString& nbook, int npedExcluido) const
{
    return total_.value(nbook) - parte_.value({nbook, npedExcluido});
}

GeracaoApanha GeraApanha(db::Connection& c, const PedidoApanha& p, const std::function<void(int, int)>& progresso)
{
    return Bib::ExecutaGeracao<GeracaoApanha>(c, [&](GeracaoApanha& g) {
        // A second build of the branch waits here, up to the lock-wait limit.
        Bib::TravaSerie(c, QStringLiteral("AXITSEP") + p.filial);
        // Read under the lock, so two workstations never number the same wave.
        const SituacaoApanha s = LeSituacaoApanha(c, p.filial);
        if (p.tipo == TipoApanha::Numerada && s.aberta && s.ultima - s.maisAntigaAberta >= 19) {
            g.erro = QStringLiteral("Existem atualmente 20 apanhas em aberto.\rTermine a Apanha %1 para criar uma nova")
                         .arg(s.maisAntigaAberta);
            return;
        }
        const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
        const bool temLista = s.ultima > 0 || s.hora.isValid();
        QDateTime d;
        if (!temLista)
            d = p.repescagem ? inicioRepescagem() : QDateTime(agora.date().addDays(-1), QTime(0, 0));
        else if (s.hora.isValid() && s.hora.date() > QDate(1899, 12, 30))
            d = p.repescagem ? inicioRepescagem() : s.hora;
        else
            d = inicioRepescagem();
        g.napanha = p.tipo == TipoApanha::Numerada ? s.ultima + 1 : 0;

        const QList<Candidato> candidatos = leCandidatos(c, p, d);
        if (candidatos.isEmpty()) {
            g.erro = QStringLiteral("Não existem itens a separar");
            return;
        }
        if (p.tipo == TipoApanha::PorCliente)
            c.exec(QStringLiteral("delete from axitsep where filial = ?"), {p.filial});
        else if (s.ultima > 0)
            c.exec(QStringLiteral("delete from axitsep where filial = ? and napanha < ?"),
                   {p.filial, s.maisAntigaAberta});

        // The per-customer list counts what orders released before its previous list
        // still hold; without one, and for the waves, the cut-off date.
        Comprometidos comp;
        comp.carrega(c, p.filial,
                     p.tipo == TipoApanha::PorCliente && p.horaAnterior.isValid() ? p.horaAnterior : d);

        const QString insere = SqlInsereApanha();
        const bool numerada = p.tipo == TipoApanha::Numerada;
        const int n = static_cast<int>(candidatos.size());
        // Writes the list; with `linhaALinha` each wave row under its own savepoint,
        // so that a row that cannot be written is left out alone and the wave goes on.
        const auto escreve = [&](bool linhaALinha) {
            g.linhas = 0;
            g.falhas.clear();
            int i = 0;
            while (i < n) {
                const Candidato& primeiro = candidatos[i];
                const int comprometido = comp.de(primeiro.nbook, primeiro.nped);
                if (primeiro.disp <= comprometido) {
                    // Nothing free for this order: the next row counts its own commitments.
                    ++i;
                    if (progresso)
                        progresso(i, n);
                    continue;
                }
                // The orders released first take the free stock, each up to its open part.
                int livre = primeiro.disp - comprometido;
                int j = i;
                for (; j < n && candidatos[j].nbook == primeiro.nbook && livre >= 1; ++j) {
                    const Candidato& k = candidatos[j];
                    const int q = std::min(livre, k.qtde - k.qtbaixa - k.qtsep);
                    const QVariantList v{k.nreg, k.nped, k.nbook, k.dtped, k.publisher, k.isbn, k.shortn, k.nomeff,
                                         k.titulo, q, agora, p.filial, k.parte, k.nomeParte,
                                         numerada ? QVariant(k.locest) : QVariant(),
                                         numerada ? QVariant(0) : QVariant(),
                                         numerada ? QVariant(g.napanha) : QVariant()};
                    if (linhaALinha) {
                        if (!c.tryExec(insere, v)) {
                            if (!g.falhas.contains(k.nbook))
                                g.falhas.append(k.nbook);
                            continue;
                        }
                    } else {
                        c.exec(insere, v);
                    }
                    ++g.linhas;
                    livre -= q;
                }
                while (j < n && candidatos[j].nbook == primeiro.nbook)
                    ++j;
                i = j;
                if (progresso)
                    progresso(i, n);
            }
        };
        if (!numerada) {
            escreve(false);
        } else {
            // A savepoint a row costs the server engine three round trips a row: the
            // wave is written whole under one savepoint first, and only when a row
            // fails is it written again row by row.
            bool inteira = false;
            try {
                db::Transaction inteiro(c);
                escreve(false);
                inteiro.commit();
                inteira = true;
            } catch (const db::DbError& e) {
                if (e.kind() == db::DbError::Kind::Locked)
                    throw;
            }
            if (!inteira)
                escreve(true);
        }
        g.hora = agora;
    });
}

QString ExcluiApanha(db::Connection& c, const QString& filial, int napanha, bool* excluiu)
{
    if (excluiu)
        *excluiu = false;
    if (!core::UsuarioTemDireito(QStringLiteral("ADMIN")))
        return QStringLiteral("Usuário sem permissão para esta rotina.");
    c.exec(QStringLiteral("delete from axitsep where filial = ? and napanha = ?"), {filial, napanha});
    if (excluiu)
        *excluiu = true;
    return QStringLiteral("A apanha atual foi excluida");
}

} // namespace nvx::shipping::separacao
