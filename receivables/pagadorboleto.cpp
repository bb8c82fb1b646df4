#include "receivables/pagadorboleto.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace nvx::receivables {

bool PagadorBoleto::le(db::Connection& conexao, const QString& tipo, const QString& codigo, PagadorBoleto* pagador)
{
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select * from cliforn where codigo=:c and tipo=:t"));
    q.setParam(QStringLiteral("c"), codigo);
    q.setParam(QStringLiteral("t"), tipo);
    q.open();
    if (q.eof())
        return false;
    PagadorBoleto p;
    const auto texto = [&](const char* campo) { return q[QLatin1String(campo)].asString(); };
    p.CODIGO = texto("CODIGO");
    p.NOME = texto("NOME");
    p.RAZSOCIAL = texto("RAZSOCIAL");
    p.FJ = texto("FJ");
    p.CGC = texto("CGC");
    p.ENDERECO = texto("ENDERECO");
    p.NUM = texto("NUM");
    p.COMPLEMENTO = texto("COMPLEMENTO");
    p.BAIRRO = texto("BAIRRO");
    p.CIDADE = texto("CIDADE");
    p.ESTADO = texto("ESTADO");
    p.CEP = texto("CEP");
    p.EMAIL = texto("EMAIL");
    p.EMAILBOL = texto("EMAILBOL");
    p.ENDC = texto("ENDC");
    p.CEPC = texto("CEPC");
    p.CIDC = texto("CIDC");
    p.UFC = texto("UFC");
    q.next();
    if (!q.eof())
        return false;
    *pagador = p;
    return true;
}

} // namespace nvx::receivables
