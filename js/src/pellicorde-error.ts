// The base of every refusal; its subclasses, one per status, are generated
// into statuses.ts.

/** The error of every refusal: the library's status and its one-line message. */
export class PellicordeError extends Error {
  /** The status as a name: "PCD_ERR_TOO_LONG", "PCD_ERR_OPTION", ... */
  readonly code: string;
  /** The status number of pcd.h. */
  readonly status: number;

  constructor(code: string, status: number, message: string) {
    super(message);
    this.name = 'PellicordeError';
    this.code = code;
    this.status = status;
  }
}
