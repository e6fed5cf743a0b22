#ifndef KQ_SQLEXT_H
#define KQ_SQLEXT_H

#ifdef __cplusplus
extern "C" {
#endif

struct sqlite3;
/* Registers GETDATE() and LEN() on an open SQLite connection; returns an SQLite result code. */
int kq_register_sql_functions(struct sqlite3 *db);

#ifdef __cplusplus
}
#endif

#endif
