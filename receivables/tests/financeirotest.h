#pragma once
// The base of the receivables tests that compare tables: rows read back as text, and
// a failure injected into a table's writes on either engine.
#include "core/testing/sistematest.h"
#include "platform/db/query.h"

#include <QDate>
#include <QStringList>

namespace nvx::testing {

class FinanceiroTest : public SistemaTest {
protected:
    // The rows of `sql` (parameters :p0, :p1, ...), one a line, fields joined by "|":
    // money as it shows, dates in ISO form, texts trimmed.
    QString linha(const char* sql, const QVariantList& params = {})
    {
        db::Query q(&conn());
        q.setSql(QString::fromLatin1(sql));
        for (int i = 0; i < params.size(); ++i)
            q.setParam(QStringLiteral("p%1").arg(i), params[i]);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const db::Field& f = q.field(i);
                l << (f.type() == db::FieldType::Currency || f.type() == db::FieldType::Float
                          ? f.asCurrency().toString()
                          : f.type() == db::FieldType::Date ? f.asDate().toString(Qt::ISODate) : f.asString().trimmed());
            }
            linhas << l.join(QLatin1Char('|'));
        }
        return linhas.join(QLatin1Char('\n'));
    }
    // Every row of the tables named, to compare before and after.
    QString tabelas(std::initializer_list<const char*> nomes)
    {
        QString s;
        for (const char* t : nomes)
            s += linha(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(t)).toLatin1().constData())
                 + QLatin1Char('\n');
        return s;
    }
    // Inserts and updates of `tabela` meeting `condicao` (on the new row) fail.
    void falhaEm(const char* tabela, const char* condicao)
    {
        const QString t = QString::fromLatin1(tabela), cond = QString::fromLatin1(condicao);
        if (isPostgres()) {
            exec(QStringLiteral("create or replace function falha_%1() returns trigger as $$ begin if %2 then raise exception "
                                "'falha injetada'; end if; return new; end $$ language plpgsql")
                     .arg(t, cond));
            exec(QStringLiteral("create trigger falha_%1 before insert or update on %1 for each row execute function falha_%1()")
                     .arg(t));
        } else {
            exec(QStringLiteral("create trigger falha_%1 before insert on %1 when %2 begin select raise(abort, 'falha injetada'); end")
                     .arg(t, cond));
            exec(QStringLiteral("create trigger falha_up_%1 before update on %1 when %2 begin select raise(abort, 'falha injetada'); end")
                     .arg(t, cond));
        }
    }
    // Deletes from `tabela` fail.
    void falhaAoApagar(const char* tabela)
    {
        const QString t = QString::fromLatin1(tabela);
        if (isPostgres()) {
            exec(QStringLiteral("create or replace function falha_del_%1() returns trigger as $$ begin raise exception "
                                "'falha injetada'; end $$ language plpgsql").arg(t));
            exec(QStringLiteral("create trigger falha_del_%1 before delete on %1 for each row execute function falha_del_%1()").arg(t));
        } else {
            exec(QStringLiteral("create trigger falha_del_%1 before delete on %1 begin select raise(abort, 'falha injetada'); end").arg(t));
        }
    }
    void semFalha(const char* tabela)
    {
        const QString t = QString::fromLatin1(tabela);
        const QString em = isPostgres() ? QStringLiteral(" on ") + t : QString();
        conn().tryExec(QStringLiteral("drop trigger falha_%1%2").arg(t, em));
        conn().tryExec(QStringLiteral("drop trigger falha_del_%1%2").arg(t, em));
        if (!isPostgres())
            conn().tryExec(QStringLiteral("drop trigger falha_up_%1").arg(t));
    }
    static QDate d(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
};

} // namespace nvx::testing
