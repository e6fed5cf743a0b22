/*
 * SQL functions that the program's SQL text (written in the SQL Server dialect) needs on an
 * SQLite database. Compiled twice: into the platform library, which registers them on every
 * embedded connection, and as a loadable extension for connections made through the SQLite
 * ODBC driver (LoadExt=).
 */
#include <string.h>
#include <time.h>

#ifdef KQ_SQL_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1
#else
#include <sqlite3.h>
#endif

#include "kq_sqlext.h"

/* GETDATE(): local date and time as 'YYYY/MM/DD HH:MM:SS', the literal form of the dialect. */
static void kq_getdate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    (void)argv;
    time_t now = time(NULL);
    struct tm local;
    char buf[32];
    localtime_r(&now, &local);
    strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
    sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

/* LEN(text): number of characters without the trailing blanks, as on SQL Server. */
static void kq_len(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *text = sqlite3_value_text(argv[0]);
    int bytes = sqlite3_value_bytes(argv[0]);
    while (bytes > 0 && text[bytes - 1] == ' ')
        --bytes;
    sqlite3_int64 chars = 0;
    for (int i = 0; i < bytes; ++i)
        if ((text[i] & 0xC0) != 0x80)
            ++chars;
    sqlite3_result_int64(ctx, chars);
}

int kq_register_sql_functions(sqlite3 *db)
{
    int rc = sqlite3_create_function(db, "GETDATE", 0, SQLITE_UTF8, NULL, kq_getdate, NULL, NULL);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, NULL, kq_len,
                                     NULL, NULL);
    return rc;
}

#ifdef KQ_SQL_EXTENSION
#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_kqsqlfunctions_init(sqlite3 *db, char **err, const sqlite3_api_routines *api)
{
    (void)err;
    SQLITE_EXTENSION_INIT2(api);
    return kq_register_sql_functions(db);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3 *db, char **err, const sqlite3_api_routines *api)
{
    return sqlite3_kqsqlfunctions_init(db, err, api);
}
#endif
