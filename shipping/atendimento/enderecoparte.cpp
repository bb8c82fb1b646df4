/*
 * Reads a party's name and own address, then lays a delivery address over it when its number is
 * given. The result is a plain value that linha() can join into one line of text.
 */
#include "shipping/atendimento/enderecoparte.h"
#include "core/bib/bib_codigos.h"
#include "platform/db/connection.h"
#include "shipping/atendimento/atendimento.h"

#include <QSqlQuery>

namespace nvx::shipping::atendimento {

QString EnderecoParte::linha() const
{
    // The district is left out, and an empty part still leaves its separators in the text.
    return rua + QLatin1Char(' ') + numero + QLatin1Char(' ') + complemento + QStringLiteral(" - ") + cidade +
           QLatin1Char(' ') + uf + QStringLiteral(" CEP: ") + cep;
}

EnderecoParte LeEnderecoParte(db::Connection& c, const QString& codigo, int entrega, QString tipo)
{
    if (tipo.isEmpty())
        tipo = Bib::CodigoDeFilial(codigo) ? QStringLiteral("X") : QStringLiteral("C");
    EnderecoParte e;
    QSqlQuery& q = c.select(QStringLiteral("select nome, endereco, num, complemento, bairro, cidade, estado, cep "
                                           "from cliforn where codigo = ? and tipo = ?"),
                            {codigo.trimmed(), tipo});
    const auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
    if (q.next()) {
        // The values go in by position, so the select's columns must keep the order of the
        // struct's fields; the empty one is contato, which only a delivery address fills.
        e = {true, t(0), QString(), t(1), t(2), t(3), t(4), t(5), t(6), t(7)};
    }
    q.finish();
    if (entrega <= 0)
        return e;
    QSqlQuery& d = c.select(QStringLiteral("select ende, nume, comple, bairroe, cide, ufe, cepe, contatoe "
                                           "from entrega where nreg = ?"),
                            {entrega});
    const auto u = [&d](int i) { return d.value(i).toString().trimmed(); };
    // Blank delivery fields replace the party's too, so the two addresses never mix; nome and
    // achou stay as the first read left them.
    if (d.next()) {
        e.rua = u(0);
        e.numero = u(1);
        e.complemento = u(2);
        e.bairro = u(3);
        e.cidade = u(4);
        e.uf = u(5);
        e.cep = u(6);
        e.contato = u(7);
    }
    d.finish();
    return e;
}

} // namespace nvx::shipping::atendimento
